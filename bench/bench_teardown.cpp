// Tearing down big scenes: unloading 10,000 objects (goal: under 5 ms) as a flat list of roots
// and as a tree, and `check` of a flat 300,000-object file (goal: under 3 s), which builds the
// whole scene and then destroys it.
#include "platform/core/Engine.h"
#include "platform/registry/loader/SceneFiles.h"
#include "platform/render/SpriteRenderer.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace {

using namespace platform;
namespace fs = std::filesystem;

class Mover : public Behaviour {
public:
    void Update() override {}
};

// Every object draws and updates, so the render system and the update list lose their entries
// too; a tree is 100 roots of 99 children each.
void buildBig(Engine& e, bool flat) {
    for (int r = 0; r < (flat ? 10000 : 100); ++r) {
        SceneObject* root = e.createObject("R" + std::to_string(r));
        root->addComponent<SpriteRenderer>();
        root->addComponent<Mover>();
        if (flat) continue;
        for (int c = 0; c < 99; ++c) {
            SceneObject* child = e.createObject("C" + std::to_string(c), &root->transform());
            child->addComponent<SpriteRenderer>();
            child->addComponent<Mover>();
        }
    }
}

void BM_UnloadScene(benchmark::State& state) {
    bool flat = state.range(0) == 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        engine->registerScene("Big", [flat](Engine& e, Scene&) { buildBig(e, flat); });
        engine->registerScene("Empty", [](Engine&, Scene&) {});
        engine->loadSceneNow("Big");
        engine->step();
        state.ResumeTiming();
        engine->loadSceneNow("Empty");
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.SetLabel(flat ? "10,000 roots" : "100 roots x 99 children");
}
BENCHMARK(BM_UnloadScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CheckFlatFile(benchmark::State& state) {
    fs::path dir = fs::temp_directory_path() / ("lh-bench-teardown-" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    {
        std::ofstream f(dir / "scenes" / "Flat.json");
        f << "{\"name\": \"Flat\", \"objects\": [\n";
        for (int i = 0; i < 300000; ++i) f << (i ? ",\n" : "") << "  {\"name\": \"O" << i << "\"}";
        f << "\n]}\n";
    }
    for (auto _ : state) {
        std::ostringstream out;
        if (checkScenes(dir.string(), {"Flat"}, out) != 0) state.SkipWithError(out.str().c_str());
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_CheckFlatFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
