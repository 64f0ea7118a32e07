// Cost of the media models in a frame: 1,000 objects each playing a looping clip with three
// curves (a position channel, a rotation and a registered colour field) and a per-pass event,
// and 100 looping particle systems of 200 live particles each.
#include "platform/core/Engine.h"
#include "platform/media/Animation.h"
#include "platform/media/ParticleSystem.h"
#include "platform/media/Register.h"
#include "platform/registry/schema/Schema.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace platform;

class Tint : public Behaviour {
public:
    Color color;
    int passes = 0;
    void Pass() { ++passes; }
};

std::shared_ptr<AnimationClip> makeClip() {
    auto clip = parseAnimationClip(nlohmann::json::parse(R"({"name": "Bob", "wrapMode": "Loop", "curves": [
        {"property": "localPosition.y", "keys": [[0, 0], [0.5, 1], [1, 0]]},
        {"property": "rotation.z", "keys": [[0, 0], [1, 360]]},
        {"property": "BenchTint.color", "keys": [[0, [1, 1, 1, 0]], [1, [1, 0, 0, 1]]]}],
        "events": [{"time": 0, "function": "Pass"}]})"),
                                   [](const nlohmann::json&, const std::string&) {});
    return clip;
}

struct World {
    Engine engine;
    World(int animated, int effects) {
        registerMediaComponents(Registry::global());
        Registry::global().component<Tint>("BenchTint").field("color", &Tint::color).method("Pass", &Tint::Pass);
        auto clip = makeClip();
        for (int i = 0; i < animated; ++i) {
            SceneObject* o = engine.createObject("Animated");
            o->setActive(false);
            o->addComponent<Tint>();
            o->addComponent<Animation>()->clip = clip;
            o->setActive(true);
        }
        for (int i = 0; i < effects; ++i) {
            SceneObject* o = engine.createObject("Effect");
            o->setActive(false);
            auto* ps = o->addComponent<ParticleSystem>();
            ps->emissionRate = 200.f;
            ps->startLifetime = 1.f;
            o->setActive(true);
        }
        // Let the particle counts reach their steady level.
        for (int i = 0; i < 90; ++i) engine.step();
    }
};

void BM_AnimatedFrame(benchmark::State& state) {
    World world(1000, 0);
    for (auto _ : state) world.engine.step();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_AnimatedFrame)->Unit(benchmark::kMicrosecond);

void BM_ParticleFrame(benchmark::State& state) {
    World world(0, 100);
    for (auto _ : state) world.engine.step();
    state.SetItemsProcessed(state.iterations() * 100 * 200);
}
BENCHMARK(BM_ParticleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
