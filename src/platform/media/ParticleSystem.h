#pragma once

#include "platform/core/Color.h"
#include "platform/core/Object.h"

#include <glm/glm.hpp>

#include <random>
#include <vector>

namespace platform {

struct Particle {
    glm::vec3 position{0.f};  // world space
    glm::vec3 velocity{0.f};
    Color color;
    float size = 1.f;
    float remaining = 0.f;  // seconds of life left
    float lifetime = 0.f;
};

// A particle effect as a state model: emission settings, a playing flag and a simple list of
// particles simulated each frame (MediaSystem) for the desktop back end to draw. Particles
// start at the object's world position and fly out in the XY plane at startSpeed; a burst of
// burstCount starts every cycle of `duration` seconds, and emissionRate more come per
// second while emitting. Runs on scaled time unless useUnscaledTime.
//
// The drawing order is the system's own `sortingOrder` field (there is no separate renderer
// component). Spreading uses a random source of the system's own, seeded by randomSeed, so
// effects never shift the game's random draws.
//
// The transcript gets a `particle` event (object, op play/stop) when a system starts, and
// when a playing one is stopped (a call, or its object being deactivated); a run that ends
// by itself is not recorded.
class ParticleSystem : public Component {
public:
    bool playOnAwake = true;
    bool loop = true;
    float duration = 5.f;
    Color startColor = Color::white();
    float startLifetime = 5.f;
    float startSpeed = 5.f;
    float startSize = 1.f;
    float emissionRate = 10.f;  // particles per second
    int burstCount = 0;         // particles at the start of each cycle
    int maxParticles = 1000;
    float gravityModifier = 0.f;
    int sortingOrder = 0;
    bool useUnscaledTime = false;
    int randomSeed = 1;

    // Starts emitting (a playing system goes on unchanged); withChildren also starts every
    // particle system below this object.
    void Play(bool withChildren = true);
    // Stops emitting; particles already out live on.
    void Stop(bool withChildren = true);
    // Removes every particle.
    void Clear(bool withChildren = true);
    // Emits `count` particles now.
    void Emit(int count);

    // Playing until stopped, or for duration + startLifetime when not looping.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const;
    // Playing or with particles left, here or (withChildren) below.
    bool isAlive(bool withChildren = true) const;
    // Seconds since Play.
    float time() const { return static_cast<float>(elapsed_); }
    const std::vector<Particle>& particles() const { return particles_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    // One frame of simulation; MediaSystem calls it.
    void simulate(float scaledDt, float unscaledDt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<ParticleSystem*> systems(bool withChildren) const;
    void start();
    // A run that ends by itself is not recorded.
    void halt(bool record = true);

    bool playing_ = false;
    // The first step after Play emits the first burst without moving time on.
    bool fresh_ = false;
    double elapsed_ = 0.0;
    double rateCarry_ = 0.0;
    long nextBurst_ = 0;  // cycle whose burst is due next
    std::vector<Particle> particles_;
    std::mt19937 rng_{1};
};

}  // namespace platform
