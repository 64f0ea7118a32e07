/*
 * Keeps weak lists of the media components and steps the live, enabled ones in a fixed order each
 * frame.
 */
#include "platform/media/MediaSystem.h"

#include "platform/media/Animation.h"
#include "platform/media/Animator.h"
#include "platform/media/ParticleSystem.h"

namespace platform {

namespace {

template <class T, class Fn>
void step(std::vector<Ref<T>>& list, Fn&& fn) {
    // The list shrinks only here, before the walk. During it fn may append and reallocate the
    // vector, hence indexes rather than iterators, and a fresh null check for each entry.
    std::erase_if(list, [](const Ref<T>& r) { return !r; });
    for (size_t i = 0, n = list.size(); i < n; ++i) {
        T* c = list[i].get();
        if (c && c->isActiveAndEnabled() && !c->isDestroying()) fn(*c);
    }
}

}  // namespace

void MediaSystem::add(Animation& animation) { animations_.emplace_back(&animation); }
void MediaSystem::add(Animator& animator) { animators_.emplace_back(&animator); }
void MediaSystem::add(ParticleSystem& particles) { particles_.emplace_back(&particles); }

void MediaSystem::animations() {
    const Time& time = engine().time();
    const float dt = time.deltaTime;
    const float real = time.unscaledDeltaTime;
    // Legacy animations get scaled time only; the other two receive both deltas.
    step(animations_, [dt](Animation& a) { a.advance(dt); });
    step(animators_, [dt, real](Animator& a) { a.advance(dt, real); });
    step(particles_, [dt, real](ParticleSystem& p) { p.simulate(dt, real); });
}

}  // namespace platform
