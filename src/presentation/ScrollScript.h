#pragma once

#include "platform/core/Object.h"

#include <glm/glm.hpp>

namespace platform {
class Registry;
}

// Drifts its object along its own axes by speed × direction units a second.
class ScrollScript : public platform::Behaviour {
public:
    glm::vec2 speed{3.f, 0.f};
    glm::vec2 direction{-1.f, 0.f};

    void Update() override;

    static void Register(platform::Registry& registry);
};
