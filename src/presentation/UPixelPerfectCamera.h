#pragma once

#include "platform/core/Object.h"

namespace platform {
class Registry;
}

// Sizes the camera on its own object so that one world unit shows `pixelsToUnits` screen
// pixels, once when it is created.
class UPixelPerfectCamera : public platform::Behaviour {
public:
    float pixelsToUnits = 100.f;

    void Awake() override;

    static void Register(platform::Registry& registry);
};
