#pragma once

#include "platform/core/Object.h"

namespace platform {
class Registry;
}

// Fits the scene's artwork to the screen by forcing the main camera's view to 3:2, whatever the
// screen's shape, once when the scene starts.
class AspectRatio : public platform::Behaviour {
public:
    static constexpr float kAspect = 1.5f;

    void Start() override;

    static void Register(platform::Registry& registry);
};
