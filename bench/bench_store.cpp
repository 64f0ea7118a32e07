// Cost of one durable preference write (its own committed, synced transaction; the goal is at
// most 2 ms) and, for scale, of a read. The store lives in a fresh directory under the system's
// temporary directory, so the figure is that disk's sync time.
#include "platform/core/Engine.h"
#include "platform/store/PreferenceStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using platform::Engine;
using platform::EngineConfig;
using platform::PreferenceStore;

struct TempStore {
    TempStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench_store.XXXXXX").string();
        if (mkdtemp(pattern.data())) dir = pattern;
        EngineConfig config;
        config.dataDir = dir;
        engine = std::make_unique<Engine>(config);
        engine->transcript().setKeep(false);
    }
    ~TempStore() {
        engine.reset();
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    PreferenceStore& store() { return engine->get<PreferenceStore>(); }
    std::string dir;
    std::unique_ptr<Engine> engine;
};

void BM_PreferenceWrite(benchmark::State& state) {
    TempStore t;
    auto& store = t.store();
    if (!store.persistent()) state.SkipWithError("store is not on disk");
    int coins = 0;
    for (auto _ : state) store.setInt("Coins", ++coins);
}
BENCHMARK(BM_PreferenceWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PreferenceRead(benchmark::State& state) {
    TempStore t;
    auto& store = t.store();
    store.setInt("Coins", 150);
    for (auto _ : state) benchmark::DoNotOptimize(store.getInt("Coins"));
}
BENCHMARK(BM_PreferenceRead)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
