// Pointer routing over a UI of 2,000 elements: the input phase as the engine runs it, the hit
// test alone, and the per-frame check (and rebuild) of the hit-test cache.

#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/ui/UiScenes.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace platform;

namespace {

// 400 panels of 4 buttons: 2,000 graphics on one overlay canvas.
struct Scene {
    Engine engine;
    std::vector<Button*> buttons;
    long clicks = 0;
    Scene() {
        uiscenes::addMainCamera(engine);
        Canvas* canvas = uiscenes::addCanvas(engine, "Canvas");
        buttons = uiscenes::addButtonGrid(engine, canvas->transform(), 25, 16, 4);
        for (Button* b : buttons) b->addListener([this] { ++clicks; });
        engine.step();
    }
};

constexpr int kEventsPerFrame = 10;
constexpr int kFrames = 100;

// 1,000 events as 100 frames of a gesture each: the last finger lifts, a new one goes down,
// then eight moves; every frame thus runs one cache check, a release and a press hit test.
void BM_InputPhase1000Events(benchmark::State& state) {
    Scene scene;
    auto& ui = scene.engine.get<UiSystem>();
    auto& input = scene.engine.get<Input>();
    Random random(42);
    std::vector<glm::vec2> points(kFrames * kEventsPerFrame);
    for (auto& p : points) p = {random.rangeFloat(0.f, 1920.f), random.rangeFloat(0.f, 1080.f)};
    int finger = 0;
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            const glm::vec2* p = &points[size_t(f * kEventsPerFrame)];
            input.pointerUp(finger, p[0]);
            ++finger;
            input.pointerDown(finger, p[1]);
            for (int m = 2; m < kEventsPerFrame; ++m) input.pointerMove(finger, p[m]);
            ui.input();
            input.input();
        }
    }
    state.counters["per_event"] = benchmark::Counter(double(state.iterations()) * kFrames * kEventsPerFrame,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(scene.clicks);
}
BENCHMARK(BM_InputPhase1000Events)->Unit(benchmark::kMicrosecond);

// The hit test alone, on a cache already checked this frame.
void BM_HitTest1000Points(benchmark::State& state) {
    Scene scene;
    auto& ui = scene.engine.get<UiSystem>();
    Random random(7);
    std::vector<glm::vec2> points(1000);
    for (auto& p : points) p = {random.rangeFloat(0.f, 1920.f), random.rangeFloat(0.f, 1080.f)};
    ui.raycast(points[0]);
    for (auto _ : state)
        for (const glm::vec2& p : points) benchmark::DoNotOptimize(ui.raycast(p));
    state.counters["per_event"] = benchmark::Counter(double(state.iterations()) * 1000,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HitTest1000Points)->Unit(benchmark::kMicrosecond);

// Once a frame: walking the 2,000 elements to see that nothing changed.
void BM_CacheCheckPerFrame(benchmark::State& state) {
    Scene scene;
    auto& ui = scene.engine.get<UiSystem>();
    for (auto _ : state) {
        ui.invalidate();
        benchmark::DoNotOptimize(ui.raycast({960.f, 540.f}));
    }
}
BENCHMARK(BM_CacheCheckPerFrame)->Unit(benchmark::kMicrosecond);

// A frame in which one element moved: the cache is rebuilt.
void BM_CacheRebuildAfterAMove(benchmark::State& state) {
    Scene scene;
    auto& ui = scene.engine.get<UiSystem>();
    Transform& moved = scene.buttons[100]->transform();
    float x = moved.localPosition().x;
    for (auto _ : state) {
        x = -x;
        moved.setLocalPosition({x, 0.f, 0.f});
        ui.invalidate();
        benchmark::DoNotOptimize(ui.raycast({960.f, 540.f}));
    }
}
BENCHMARK(BM_CacheRebuildAfterAMove)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
