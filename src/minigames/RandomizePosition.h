#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <vector>

namespace platform {
class Registry;
}

// Deals a set of objects onto fixed places in a random order when the scene starts.
class RandomizePosition : public platform::Behaviour {
public:
    std::vector<platform::Ref<platform::SceneObject>> toys;
    std::vector<float> positionX;
    std::vector<float> positionY;

    void Start() override;

    static void Register(platform::Registry& registry);
};
