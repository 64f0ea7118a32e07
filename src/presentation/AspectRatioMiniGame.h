#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"

namespace platform {
class Registry;
}

// A mini game's own camera forced to a 3:2 view when its scene starts: the game loads over
// another scene, so the main camera may not be its own.
class AspectRatioMiniGame : public platform::Behaviour {
public:
    platform::Ref<platform::Camera> cam;

    void Start() override;

    static void Register(platform::Registry& registry);
};
