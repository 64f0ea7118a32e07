// Cost of the tween engine with 64,000 live float tweens: one update pass, a whole engine
// frame, and starting them all; and the same tweens stepped with Debian's tweeny in the same
// run, so the two can be compared side by side. tweeny is used here only, never by the game.
#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#if __has_include(<tweeny/tweeny.h>)
#include <tweeny/tweeny.h>
#define LH_HAVE_TWEENY 1
#endif

#include "AllocationCounter.h"

namespace {

using platform::Engine;

constexpr int kOwners = 1000;
constexpr int kPerOwner = 64;
constexpr int kTweens = kOwners * kPerOwner;
// Long enough that no tween ends while the benchmark runs.
constexpr float kDuration = 100000.f;

// A component holding the floats the tweens drive, as images hold their fill amounts.
class Values : public platform::Component {
public:
    float v[kPerOwner] = {};
};

struct World {
    Engine engine;
    std::vector<Values*> owners;
    World() {
        owners.reserve(kOwners);
        for (int i = 0; i < kOwners; ++i) owners.push_back(engine.createObject("O")->addComponent<Values>());
        engine.get<platform::TweenSystem>();
    }
    void startAll() {
        for (Values* owner : owners)
            for (int j = 0; j < kPerOwner; ++j)
                platform::tween::floatTo(owner, &owner->v[j], 1.f, kDuration).ease(platform::Ease::OutQuad);
    }
};

void BM_OurUpdatePass(benchmark::State& state) {
    World w;
    w.startAll();
    // One frame so every tween has started and captured its start value.
    w.engine.step();
    auto& system = w.engine.get<platform::TweenSystem>();
    long long before = allocationCount().load();
    for (auto _ : state) {
        system.tweens();
        benchmark::ClobberMemory();
    }
    state.counters["allocs/pass"] =
        static_cast<double>(allocationCount().load() - before) / static_cast<double>(state.iterations());
    state.counters["tweens"] = static_cast<double>(system.activeCount());
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_OurUpdatePass)->Unit(benchmark::kMillisecond);

void BM_OurEngineFrame(benchmark::State& state) {
    World w;
    w.startAll();
    w.engine.step();
    for (auto _ : state) w.engine.step();
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_OurEngineFrame)->Unit(benchmark::kMillisecond);

void BM_OurStart64k(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<World>();
        state.ResumeTiming();
        w->startAll();
        benchmark::DoNotOptimize(w->engine.get<platform::TweenSystem>().activeCount());
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_OurStart64k)->Unit(benchmark::kMillisecond);

#ifdef LH_HAVE_TWEENY

// tweeny counts time in whatever unit its durations use; milliseconds here, 16 ms a frame.
constexpr int kTweenyDuration = static_cast<int>(kDuration) * 1000;
constexpr int kTweenyFrame = 16;

std::vector<tweeny::tween<float>> tweenyStartAll() {
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i)
        tweens.push_back(tweeny::from(0.f).to(1.f).during(kTweenyDuration).via(tweeny::easing::quadraticOut));
    return tweens;
}

void BM_TweenyStep(benchmark::State& state) {
    auto tweens = tweenyStartAll();
    std::vector<float> values(kTweens, 0.f);
    for (auto _ : state) {
        for (size_t i = 0; i < tweens.size(); ++i) values[i] = tweens[i].step(kTweenyFrame);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenyStep)->Unit(benchmark::kMillisecond);

void BM_TweenyStart64k(benchmark::State& state) {
    for (auto _ : state) {
        auto tweens = tweenyStartAll();
        benchmark::DoNotOptimize(tweens.data());
        state.PauseTiming();
        tweens.clear();
        tweens.shrink_to_fit();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenyStart64k)->Unit(benchmark::kMillisecond);

#endif

}  // namespace

BENCHMARK_MAIN();
