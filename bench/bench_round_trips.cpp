// Hours of play in a few seconds: 2,000 round trips from the main menu to a level and back, as
// the game runs them (no transcript asked for), after 100 to settle. Reports how much the
// resident set and the heap in use grew (goal: under 1 MB) and the time of one round trip.
#include "platform/backend/headless/Game.h"
#include "platform/core/Log.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <fstream>
#include <string>

namespace {

using namespace platform;

double residentMB() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double heapInUseMB() { return double(mallinfo2().uordblks) / (1024.0 * 1024.0); }

void roundTrip(Engine& engine, const char* level) {
    engine.loadScene(level);
    for (int i = 0; i < 10; ++i) engine.step();
    engine.loadScene("1.MainMenu");
    for (int i = 0; i < 10; ++i) engine.step();
}

void BM_SceneRoundTrips(benchmark::State& state) {
    headless::GameOptions options;
    options.engine.contentDir = LH_SOURCE_DIR;
    // As the game binary runs: no transcript or log lines kept in memory.
    options.engine.keepTranscript = false;
    Log::setKeep(false);

    std::string error;
    auto engine = headless::makeEngine(options, error);
    if (!engine || !engine->loadSceneNow("1.MainMenu")) {
        state.SkipWithError(("cannot start the game: " + error).c_str());
        return;
    }
    const char* levels[] = {"2.BasketBall", "3.Drawing", "4.ClassRoom", "5.Lab", "6.Kitchen"};
    for (int i = 0; i < 100; ++i) roundTrip(*engine, levels[i % 5]);
    double rss = residentMB(), heap = heapInUseMB();
    int n = 0;
    for (auto _ : state) roundTrip(*engine, levels[n++ % 5]);
    state.counters["rss_growth_MB"] = residentMB() - rss;
    state.counters["heap_growth_MB"] = heapInUseMB() - heap;
}
BENCHMARK(BM_SceneRoundTrips)->Iterations(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
