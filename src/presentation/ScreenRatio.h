#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"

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

// A mini game's own camera forced to a 3:2 view when its scene starts: the game loads over
// another scene, so the main camera may not be its own.
class AspectRatioMiniGame : public platform::Behaviour {
public:
    platform::Ref<platform::Camera> cam;

    void Start() override;

    static void Register(platform::Registry& registry);
};
