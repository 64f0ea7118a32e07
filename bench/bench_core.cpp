// Frame cost of the engine core: an empty scene, 10,000 updating behaviours, and the heap
// allocations a steady frame makes (there should be none).
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/media/MediaSystem.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Physics3D.h"
#include "platform/tween/TweenSystem.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "AllocationCounter.h"

namespace {

using platform::Behaviour;
using platform::Engine;

// Update is one multiply and one add, so a frame over many of these mostly measures how the engine
// reaches each behaviour.
class Spinner : public Behaviour {
public:
    float angle = 0.f;
    void Update() override { angle += 90.f * engine().time().deltaTime; }
};

// The systems every game frame runs, idle: tweens, 2D and 3D physics, input, media.
void addFrameSystems(Engine& engine) {
    engine.get<platform::TweenSystem>();
    engine.get<platform::Physics2D>();
    engine.get<platform::Physics3D>();
    engine.get<platform::Input>();
    engine.get<platform::MediaSystem>();
}

// Call this after the objects and systems are added, so the work of their first frames stays out
// of the timed loop.
void warmUp(Engine& engine) {
    for (int i = 0; i < 10; ++i) engine.step();
}

void BM_EmptySceneFrame(benchmark::State& state) {
    Engine engine;
    // The name must match the one loaded below; the camera is the only object this scene's builder
    // creates.
    engine.registerScene("Empty", [](Engine& e, platform::Scene&) { e.createObject("Main Camera"); });
    engine.loadSceneNow("Empty");
    addFrameSystems(engine);
    warmUp(engine);
    for (auto _ : state) engine.step();
}
BENCHMARK(BM_EmptySceneFrame);

void BM_TenThousandBehaviours(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 10000; ++i) engine.createObject("O")->addComponent<Spinner>();
    addFrameSystems(engine);
    warmUp(engine);
    for (auto _ : state) engine.step();
    // Must match the object count above: 500 frames report as 5,000,000 items, making the rate one
    // of behaviour updates.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TenThousandBehaviours)->Unit(benchmark::kMicrosecond);

void BM_AllocationsPerSteadyFrame(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 1000; ++i) engine.createObject("O")->addComponent<Spinner>();
    addFrameSystems(engine);
    warmUp(engine);
    long long total = 0;
    long long frames = 0;
    for (auto _ : state) {
        // The counter covers the whole process, so only the difference across step() is kept,
        // which leaves out setup and warm-up.
        long long before = allocationCount().load();
        engine.step();
        total += allocationCount().load() - before;
        ++frames;
    }
    // A mean, so rare allocations still show: 3 over 1,000 frames give 0.003. With no frames it
    // reports 0 instead of dividing by zero.
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(total) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_AllocationsPerSteadyFrame);

}  // namespace

BENCHMARK_MAIN();
