// One fixed physics step of a busy scene (50 dynamic bodies falling through 200 static
// colliders), through the engine bridge and, beside it, in a bare Box2D world built the same
// way. The bridge's cost is the gap between the two.
#include "platform/physics/Physics2D.h"
#include "platform/physics/Register.h"
#include "platform/registry/schema/Schema.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <vector>

using namespace platform;

namespace {

constexpr int kColumns = 20;
constexpr int kRows = 10;
constexpr int kBalls = 50;
constexpr float kDt = 0.02f;
constexpr float kTop = 12.f;
constexpr float kBottom = -2.f;
constexpr int kWarmUp = 300;

struct Layout {
    std::vector<b2Vec2> pegs;
    std::vector<b2Vec2> balls;
};

Layout layout() {
    Layout l;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            l.pegs.emplace_back(static_cast<float>(c) + (r % 2 ? 0.5f : 0.f), static_cast<float>(r));
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < kBalls; ++i) l.balls.emplace_back(next() * (kColumns - 1), kTop + next() * 4.f);
    return l;
}

// Balls that fell out go back to the top, so the scene never settles or sleeps.
b2Vec2 respawn(int i) { return {static_cast<float>((i * 7) % kColumns) + 0.25f, kTop}; }

// Counts contacts so the dispatch does real work.
class Counter : public Behaviour {
public:
    int hits = 0;
    void OnCollisionEnter2D(const Collision2D&) override { ++hits; }
};

void BM_EngineStep(benchmark::State& state) {
    registerPhysicsComponents(Registry::global());
    Engine engine;
    Physics2D& physics = engine.get<Physics2D>();
    Layout l = layout();
    for (auto& p : l.pegs) {
        SceneObject* o = engine.createObject("Peg");
        o->transform().setPosition({p.x, p.y, 0.f});
        o->addComponent<BoxCollider2D>()->size = {0.3f, 0.3f};
    }
    std::vector<SceneObject*> balls;
    for (auto& p : l.balls) {
        SceneObject* o = engine.createObject("Ball");
        o->transform().setPosition({p.x, p.y, 0.f});
        o->addComponent<CircleCollider2D>()->radius = 0.2f;
        o->addComponent<Rigidbody2D>();
        // Arg 1: every ball hears its contacts (about 45 touching pairs a step); 0: nothing
        // listens, which leaves the bridge's own cost.
        if (state.range(0)) o->addComponent<Counter>();
        balls.push_back(o);
    }
    auto step = [&] {
        physics.fixedStep(kDt);
        for (int i = 0; i < kBalls; ++i) {
            Transform& t = balls[static_cast<size_t>(i)]->transform();
            if (t.position().y < kBottom) {
                b2Vec2 p = respawn(i);
                t.setPosition({p.x, p.y, 0.f});
                balls[static_cast<size_t>(i)]->getComponent<Rigidbody2D>()->velocity = {0.f, 0.f};
            }
        }
    };
    // The same warm-up in both worlds; equal heights after it show they simulate alike.
    for (int i = 0; i < kWarmUp; ++i) step();
    double warm = 0.0;
    for (auto* b : balls) warm += b->transform().position().y;
    state.counters["y after warm-up"] = warm / kBalls;
    for (auto _ : state) step();
    int hits = 0;
    for (auto* b : balls)
        if (auto* c = b->getComponent<Counter>()) hits += c->hits;
    state.counters["hits/step"] =
        benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
}

// Built in the order the bridge builds: bodies first, then static colliders, then the bodies'
// fixtures, so both worlds run the very same simulation.
void BM_BareBox2DStep(benchmark::State& state) {
    b2World world(b2Vec2(0.f, -9.81f));
    Layout l = layout();
    std::vector<b2Body*> balls;
    for (auto& p : l.balls) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = p;
        // The bridge's default angular drag.
        def.angularDamping = 0.05f;
        balls.push_back(world.CreateBody(&def));
    }
    for (auto& p : l.pegs) {
        b2BodyDef def;
        b2Body* b = world.CreateBody(&def);
        b->SetTransform(p, 0.f);
        b2PolygonShape box;
        box.SetAsBox(0.15f, 0.15f, b2Vec2(0.f, 0.f), 0.f);
        b2FixtureDef fd;
        fd.shape = &box;
        fd.density = 1.f;
        fd.friction = 0.4f;
        b->CreateFixture(&fd);
    }
    for (b2Body* b : balls) {
        b2CircleShape circle;
        circle.m_radius = 0.2f;
        b2FixtureDef fd;
        fd.shape = &circle;
        fd.density = 1.f;
        fd.friction = 0.4f;
        b->CreateFixture(&fd);
        b2MassData md;
        b->GetMassData(&md);
        md.I *= 1.f / md.mass;
        md.mass = 1.f;
        b->SetMassData(&md);
    }
    auto step = [&] {
        world.Step(kDt, 8, 3);
        for (int i = 0; i < kBalls; ++i) {
            b2Body* b = balls[static_cast<size_t>(i)];
            if (b->GetPosition().y < kBottom) {
                b->SetTransform(respawn(i), b->GetAngle());
                b->SetLinearVelocity(b2Vec2(0.f, 0.f));
                b->SetAwake(true);
            }
        }
    };
    for (int i = 0; i < kWarmUp; ++i) step();
    double warm = 0.0;
    for (b2Body* b : balls) warm += b->GetPosition().y;
    state.counters["y after warm-up"] = warm / kBalls;
    for (auto _ : state) {
        step();
        benchmark::DoNotOptimize(balls.front()->GetPosition());
    }
}

}  // namespace

// A fixed count, so both run the very same stretch of the simulation.
BENCHMARK(BM_BareBox2DStep)->Iterations(30000)->Repetitions(5);
BENCHMARK(BM_EngineStep)->Iterations(30000)->Repetitions(5)->Arg(0)->Arg(1);

BENCHMARK_MAIN();
