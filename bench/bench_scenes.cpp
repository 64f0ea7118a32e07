// Steady frames of every scene of the build list: the scene is loaded, runs 300 frames to settle,
// then 600 frames are timed and their heap allocations counted (there should be none). A scene
// that moves on by itself (the splash screen) is measured where it went; the label names it.
#include "platform/backend/headless/Game.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "AllocationCounter.h"

namespace {

using namespace platform;

std::vector<std::string> buildList() {
    std::ifstream in(std::string(LH_SOURCE_DIR) + "/scenes/build.json");
    auto doc = nlohmann::json::parse(in, nullptr, false);
    std::vector<std::string> names;
    if (doc.is_object() && doc["scenes"].is_array())
        for (auto& n : doc["scenes"])
            if (n.is_string()) names.push_back(n.get<std::string>());
    return names;
}

void BM_SteadySceneFrame(benchmark::State& state, const std::string& scene) {
    headless::GameOptions options;
    options.engine.contentDir = LH_SOURCE_DIR;
    std::string error;
    auto engine = headless::makeEngine(options, error);
    if (!engine) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (!engine->loadSceneNow(scene)) {
        state.SkipWithError(("cannot load " + scene).c_str());
        return;
    }
    for (int i = 0; i < 300; ++i) engine->step();
    std::string settled = engine->activeSceneName();
    long long before = allocationCount().load();
    for (auto _ : state) engine->step();
    long long allocations = allocationCount().load() - before;
    state.counters["allocs/frame"] = double(allocations) / double(state.iterations());
    std::string label = settled == scene ? scene : scene + " -> " + settled;
    if (engine->activeSceneName() != settled) label += " -> " + engine->activeSceneName() + " while measured";
    state.SetLabel(label);
    size_t objects = 0;
    engine->forEachObject([&](SceneObject&) { ++objects; });
    state.counters["objects"] = double(objects);
}

const bool registered = [] {
    for (const std::string& scene : buildList())
        benchmark::RegisterBenchmark(("BM_SteadySceneFrame/" + scene).c_str(), BM_SteadySceneFrame, scene)
            ->Iterations(600)
            ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
