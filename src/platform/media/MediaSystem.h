#pragma once

#include "platform/core/Engine.h"

#include <vector>

namespace platform {

class Animation;
class Animator;
class ParticleSystem;

// Steps the media models once a frame in the animations phase, after tweens: legacy
// animations and animators (their curves, then their events), then particle systems.
// Audio sources need no step: their play heads read the unscaled clock.
//
// Components join when they wake and are dropped once destroyed; each pass walks the count
// it began with, so a component made by an event starts next frame.
class MediaSystem : public System {
public:
    explicit MediaSystem(Engine& engine) : System(engine) {}

    void add(Animation& animation);
    void add(Animator& animator);
    void add(ParticleSystem& particles);

    void animations() override;

private:
    std::vector<Ref<Animation>> animations_;
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<ParticleSystem>> particles_;
};

}  // namespace platform
