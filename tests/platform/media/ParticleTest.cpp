/*
 * Builds particle systems on scene objects, runs the engine frame by frame and compares play
 * state, live particles and the recorded play and stop events with hand-worked values. Settings
 * are applied while the object is still inactive, so activation sees them complete. The expected
 * counts and ages rest on frames of 1/60 s, with a burst's first frame showing its particles at
 * age zero.
 */
#include "MediaFixture.h"

#include <glm/gtx/norm.hpp>

using namespace media_test;

namespace {

class ParticleTest : public MediaTest {
protected:
    // A system built inactive with the settings `set` gives it, then activated.
    ParticleSystem* system(const std::string& name, Transform* parent,
                           const std::function<void(ParticleSystem&)>& set = {}) {
        SceneObject* o = dormant(name, parent);
        auto* ps = o->addComponent<ParticleSystem>();
        // Activation must not start the system by itself. `set` runs after this line and can turn
        // it back on, as the PlayOnAwake test does.
        ps->playOnAwake = false;
        if (set) set(*ps);
        o->setActive(true);
        return ps;
    }
    std::vector<std::string> particleEvents() {
        std::vector<std::string> out;
        for (auto& e : events("particle"))
            out.push_back(e["object"].get<std::string>() + " " + e["op"].get<std::string>());
        return out;
    }
};

TEST_F(ParticleTest, PlayWithChildrenStartsTheWholeEffect) {
    ParticleSystem* root = system("Stars", nullptr);
    ParticleSystem* sparks = system("Sparks", &root->transform());
    ParticleSystem* glow = system("Glow", &sparks->transform());

    // With false the call stays on Sparks: neither its parent nor its child starts. Play and Stop
    // without an argument reach the whole subtree below.
    sparks->Play(false);
    EXPECT_FALSE(root->isPlaying());
    EXPECT_FALSE(glow->isPlaying());

    root->Play();
    EXPECT_TRUE(root->isPlaying());
    EXPECT_TRUE(glow->isPlaying());
    root->Stop();
    EXPECT_FALSE(sparks->isPlaying());
    EXPECT_FALSE(glow->isPlaying());
    // A playing system is left alone by Play: Sparks is recorded once.
    EXPECT_EQ(particleEvents(), (std::vector<std::string>{"Sparks play", "Stars play", "Glow play", "Stars stop",
                                                          "Sparks stop", "Glow stop"}));
}

TEST_F(ParticleTest, OneShotEffectPlaysForDurationPlusLifetime) {
    ParticleSystem* burst = system("HitBoom", nullptr, [](ParticleSystem& p) {
        p.loop = false;
        p.duration = 1.f;
        p.startLifetime = 0.5f;
        p.burstCount = 4;
        p.emissionRate = 0.f;
        p.startSpeed = 2.f;
        p.startColor = Color(1.f, 0.5f, 0.f, 1.f);
    });
    burst->transform().setPosition({3.f, 1.f, 0.f});
    burst->Play();
    frames(1);
    ASSERT_EQ(burst->particleCount(), 4);
    EXPECT_EQ(burst->particles()[0].position, glm::vec3(3.f, 1.f, 0.f));
    EXPECT_EQ(burst->particles()[0].color, Color(1.f, 0.5f, 0.f, 1.f));

    frames(15);  // 0.25 s out at 2 units a second
    for (const Particle& p : burst->particles())
        EXPECT_NEAR(glm::distance(p.position, glm::vec3(3.f, 1.f, 0.f)), 0.5f, 1e-3f);
    frames(15);
    EXPECT_EQ(burst->particleCount(), 0);

    // 1 + 15 + 15 + 59 = 90 frames, the first at age zero, so 89/60 = 1.48 s. Emission ended at
    // the 1 s duration, but the system counts as playing until 1 + 0.5 = 1.5 s, one frame later.
    frames(59);  // 1.48 s since play
    EXPECT_TRUE(burst->isPlaying());
    EXPECT_FALSE(burst->isEmitting());
    frames(1);
    EXPECT_FALSE(burst->isPlaying());
    EXPECT_FALSE(burst->isAlive());
    // Ending by itself is not a stop call.
    EXPECT_EQ(particleEvents(), std::vector<std::string>{"HitBoom play"});
}

TEST_F(ParticleTest, StopLetsParticlesLiveOutAndTimeScaleZeroFreezesThem) {
    auto stream = [](ParticleSystem& p) {
        p.emissionRate = 60.f;
        p.startLifetime = 1.f;
    };
    ParticleSystem* juice = system("Juice", nullptr, stream);
    ParticleSystem* capped = system("Capped", nullptr, [&](ParticleSystem& p) {
        stream(p);
        p.maxParticles = 25;
    });
    juice->Play();
    capped->Play();
    // At 60 a second, 31 frames give 30 particles, and the cap holds the other system at 25. None
    // has reached its 1 s lifetime yet.
    frames(31);
    EXPECT_EQ(juice->particleCount(), 30);
    EXPECT_EQ(capped->particleCount(), 25);

    engine.time().timeScale = 0.f;
    // A copy, so the later comparison is with the position from before the freeze.
    const glm::vec3 first = juice->particles()[0].position;
    frames(30);
    EXPECT_EQ(juice->particleCount(), 30);
    EXPECT_EQ(juice->particles()[0].position, first);
    engine.time().timeScale = 1.f;

    juice->Stop();
    frames(1);
    EXPECT_FALSE(juice->isPlaying());
    EXPECT_TRUE(juice->isAlive());
    EXPECT_EQ(juice->particleCount(), 30);
    // With the frame above this makes 61 frames, just over 1 s, so even the youngest particle has
    // outlived its lifetime.
    frames(60);
    EXPECT_EQ(juice->particleCount(), 0);
    EXPECT_FALSE(juice->isAlive());

    capped->Clear();
    EXPECT_EQ(capped->particleCount(), 0);
    EXPECT_TRUE(capped->isPlaying());
}

TEST_F(ParticleTest, PlayOnAwakeStartsOnActivationAndDeactivationStops) {
    ParticleSystem* fx = system("Endtask", nullptr, [](ParticleSystem& p) {
        p.playOnAwake = true;
        p.burstCount = 3;
    });
    EXPECT_TRUE(fx->isPlaying());
    frames(1);
    EXPECT_EQ(fx->particleCount(), 3);
    // Deactivation takes effect without a frame: the particles vanish at once, and unlike a
    // natural end it is recorded as a stop.
    fx->gameObject().setActive(false);
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_EQ(fx->particleCount(), 0);
    EXPECT_EQ(particleEvents(), (std::vector<std::string>{"Endtask play", "Endtask stop"}));
}

}  // namespace
