#pragma once

#include "platform/core/Object.h"

namespace platform {
class Registry;
}

// Blinks the toolkit sprite of its object for as long as it lives: hidden, then shown, each
// for a fresh random time up to 1 s.
class BlinkEffect : public platform::Behaviour {
public:
    float time = 0.f;

    void Start() override;

    static void Register(platform::Registry& registry);

private:
    platform::Routine Blink();
};
