/*
 * Runs a particle effect frame by frame: existing particles age and move, then the run's clock
 * advances and new ones come from bursts and a steady rate. Play and Stop only switch the run's
 * state, here and optionally on systems below; simulate() does the timed spawning, once Awake has
 * joined the system to MediaSystem. Particles outlive a stop, so simulation continues until none
 * are left.
 */
#include "platform/media/ParticleSystem.h"

#include "platform/core/Engine.h"
#include "platform/media/MediaSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {
// Slack for cycle and end times, since a sum of float steps can land just short of a boundary.
constexpr double kEps = 1e-6;
constexpr float kGravity = 9.81f;
}  // namespace

void ParticleSystem::Awake() {
    // Seeded once here and not in start(), so a replay continues the random sequence.
    rng_.seed(static_cast<std::mt19937::result_type>(randomSeed));
    engine().get<MediaSystem>().add(*this);
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    halt();
    particles_.clear();
}

std::vector<ParticleSystem*> ParticleSystem::systems(bool withChildren) const {
    if (!withChildren) return {const_cast<ParticleSystem*>(this)};
    auto all = gameObject().getComponentsInChildren<ParticleSystem>(true);
    // This one first, whatever the order of components on its object.
    auto self = std::find(all.begin(), all.end(), this);
    // Moves this system to the front and keeps the others in their order.
    if (self != all.end()) std::rotate(all.begin(), self, self + 1);
    return all;
}

// Resets the clock, carry and burst count but leaves particles of an earlier run alive.
void ParticleSystem::start() {
    if (playing_) return;
    playing_ = true;
    fresh_ = true;
    elapsed_ = 0.0;
    rateCarry_ = 0.0;
    nextBurst_ = 0;
    engine().transcript().record("particle", {{"object", name()}, {"op", "play"}});
}

void ParticleSystem::halt(bool record) {
    if (!playing_) return;
    playing_ = false;
    if (record) engine().transcript().record("particle", {{"object", name()}, {"op", "stop"}});
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* ps : systems(withChildren)) ps->start();
}

void ParticleSystem::Stop(bool withChildren) {
    for (ParticleSystem* ps : systems(withChildren)) ps->halt();
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* ps : systems(withChildren)) ps->particles_.clear();
}

bool ParticleSystem::isEmitting() const { return playing_ && (loop || elapsed_ < duration); }

bool ParticleSystem::isAlive(bool withChildren) const {
    for (const ParticleSystem* ps : systems(withChildren))
        if (ps->playing_ || !ps->particles_.empty()) return true;
    return false;
}

void ParticleSystem::Emit(int count) {
    const glm::vec3 origin = transform().position();
    std::uniform_real_distribution<float> angle(0.f, 2.f * std::numbers::pi_v<float>);
    // The cap is checked before each particle, so a request beyond maxParticles is cut short and
    // the excess is dropped, not queued.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        const float a = angle(rng_);
        Particle p;
        p.position = origin;
        p.velocity = glm::vec3(std::cos(a), std::sin(a), 0.f) * startSpeed;
        p.color = startColor;
        p.size = startSize;
        p.remaining = p.lifetime = startLifetime;
        particles_.push_back(p);
    }
}

void ParticleSystem::simulate(float scaledDt, float unscaledDt) {
    if (!playing_ && particles_.empty()) return;
    float dt = std::max(useUnscaledTime ? unscaledDt : scaledDt, 0.f);
    if (fresh_) {
        fresh_ = false;
        dt = 0.f;
    }

    for (Particle& p : particles_) {
        p.remaining -= dt;
        // Velocity changes before position, so this step's gravity already counts in the move.
        p.velocity.y -= kGravity * gravityModifier * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.remaining <= 0.f; });

    if (!playing_) return;
    const double before = elapsed_;
    elapsed_ += dt;
    // Bursts open each cycle; a system that does not loop has one cycle.
    const long lastCycle = (!loop || duration <= 0.f) ? 0 : static_cast<long>(std::floor((elapsed_ + kEps) / duration));
    // A long frame catches up on missed bursts: with duration 5 and elapsed 10.2, lastCycle is 2
    // and cycles 0, 1 and 2 have all fired. A looping system with no positive duration stays at
    // cycle 0 and bursts once.
    while (nextBurst_ <= lastCycle && static_cast<double>(nextBurst_) * duration <= elapsed_ + kEps) {
        Emit(burstCount);
        ++nextBurst_;
    }
    // Without looping, emission is clipped at duration: a step from 4.9 to 5.1 with duration 5
    // counts only 0.1 s, and later steps count none.
    const double emitEnd = loop ? elapsed_ : std::min(elapsed_, static_cast<double>(duration));
    const double emitStart = std::min(before, emitEnd);
    rateCarry_ += std::max(0.0, emitEnd - emitStart) * emissionRate;
    const int n = static_cast<int>(std::floor(rateCarry_));
    // The fraction carries over: at 10 per second and 0.016 s steps each frame adds 0.16, so the
    // seventh reaches 1.12, emits one and keeps 0.12.
    rateCarry_ -= n;
    Emit(n);
    if (!loop && elapsed_ + kEps >= static_cast<double>(duration) + startLifetime) halt(false);
}

}  // namespace platform
