// Loading a generated 1,000-object scene file: parse, create, set fields (references,
// records, bindings), and through the engine with placement and Awake. Goal: under 20 ms.
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/registry/LoaderFixtures.h"
#include "platform/registry/loader/SceneFiles.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

using namespace platform;
namespace fs = std::filesystem;

// 100 groups of a root and 9 children; every child has a Probe that refers back to its root,
// to a neighbour's Probe and to the next group, with a route and a binding.
std::string generateScene(int groups) {
    // The JSON is put together as plain text, so each list element adds its own separator and the
    // last one adds none, because JSON rejects a trailing comma.
    std::string s = "{\"name\": \"Big\", \"objects\": [\n";
    for (int g = 0; g < groups; ++g) {
        std::string root = "/G" + std::to_string(g);
        // The modulo closes the ring, so the path always names a group in the file: with 100
        // groups, G98 refers to /G99 and G99 back to /G0.
        std::string next = "/G" + std::to_string((g + 1) % groups);
        s += "  {\"name\": \"G" + std::to_string(g) + "\", \"tag\": \"Group\", \"position\": [" + std::to_string(g) +
             ", 0, 0],\n   \"components\": [{\"type\": \"Sibling\", \"value\": " + std::to_string(g) +
             "}],\n   \"children\": [\n";
        for (int c = 0; c < 9; ++c) {
            std::string name = "C" + std::to_string(c);
            // One step up to the root, then down to a sibling: C3 names ../C4, and C8 wraps round
            // to ../C0.
            std::string neighbour = "../C" + std::to_string((c + 1) % 9);
            s += "    {\"name\": \"" + name + "\", \"position\": [0, " + std::to_string(c) +
                 ", 0], \"scale\": [1, 1, 1], \"components\": [\n"
                 "      {\"type\": \"Probe\", \"count\": " +
                 std::to_string(c) +
                 ", \"speed\": 1.25, \"label\": \"item\", \"tint\": \"#80ff80\", \"mood\": \"Happy\",\n"
                 "       \"buddy\": \"" +
                 root + "\", \"peer\": \"" + neighbour + "\", \"badge\": \"star\", \"numbers\": [1, 2, 3],\n" +
                 "       \"route\": [{\"at\": [1, 2, 3], \"marker\": \"" + next +
                 "\", \"wait\": 0.5}],\n"
                 "       \"onDone\": [{\"target\": \"" +
                 root + "\", \"method\": \"Ping\"}]}]}" + (c < 8 ? ",\n" : "\n");
        }
        s += "   ]}" + std::string(g + 1 < groups ? ",\n" : "\n");
    }
    s += "]}\n";
    return s;
}

class Content {
public:
    Content() {
        loadertest::registerLoaderTestTypes();
        dir = fs::temp_directory_path() / ("lh-bench-scene-" + std::to_string(::getpid()));
        fs::create_directories(dir / "scenes");
        // The temporary stream is flushed and closed at the end of this statement, so the whole
        // file can be read once the constructor returns.
        std::ofstream(dir / "scenes" / "Big.json") << generateScene(100);
    }
    ~Content() {
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing; a filesystem error
        // leaving a destructor would end the process.
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

Content& content() {
    // Built on the first call and shared by both benchmarks, so the types are registered and the
    // file written once; the folder is removed at normal process exit.
    static Content c;
    return c;
}

void BM_LoadSceneFile(benchmark::State& state) {
    std::string file = (content().dir / "scenes" / "Big.json").string();
    size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh engine for each pass, built off the clock, keeps the objects of one pass out of
        // the next.
        auto engine = std::make_unique<Engine>();
        state.ResumeTiming();
        SceneLoadResult r = loadSceneFile(*engine, file);
        if (!r.problems.empty()) state.SkipWithError(r.problems[0].text().c_str());
        benchmark::DoNotOptimize(r.roots.data());
        state.PauseTiming();
        objects = 0;
        // The file describes 100 roots and 100 x 9 children, 1,000 objects in all; the count runs
        // off the clock, and the last pass gives the reported figure.
        engine->forEachObject([&](SceneObject&) { ++objects; });
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_LoadSceneFile)->Unit(benchmark::kMillisecond);

// The game's path: the engine's scene source, placement, Awake and OnEnable of every Probe.
void BM_LoadSceneThroughEngine(benchmark::State& state) {
    std::string dir = content().dir.string();
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        installSceneFiles(*engine, dir);
        loadertest::journal().clear();
        // Any line logged from here to the end of the load makes the benchmark report an error, so
        // earlier lines must go first.
        Log::clear();
        state.ResumeTiming();
        engine->loadSceneNow("Big");
        state.PauseTiming();
        if (!Log::lines().empty()) state.SkipWithError(Log::lines()[0].text.c_str());
        // Destroyed while the clock is stopped, so teardown stays out of the load time.
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadSceneThroughEngine)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
