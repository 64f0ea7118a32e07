#pragma once

#include "platform/core/Color.h"
#include "platform/core/Object.h"

namespace platform {

// The sprite-effects highlight: a bright band sweeping across the object's picture. A state
// model: the render system advances `position` while enabled; the SDL front end draws it.
class ShinyEffect : public Component {
public:
    // Sweeps per second across the picture.
    float sweepSpeed = 1.f;
    // Band width as a share of the picture width.
    float sweepWidth = 0.25f;
    // Band tilt in degrees.
    float angle = 20.f;
    Color shineColor{1.f, 1.f, 1.f, 0.6f};
    // Seconds between sweeps.
    float pause = 1.f;
    bool loop = true;

    // 0..1 across the picture while sweeping; negative while paused.
    float position = 0.f;

    void Update() override;

private:
    float wait_ = 0.f;
};

}  // namespace platform
