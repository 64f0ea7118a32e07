#pragma once

#include "platform/core/Object.h"

#include <glm/glm.hpp>

namespace platform {
class Registry;
}

// Scrolls the picture of its renderer's material sideways, speed cycles a second; every
// renderer sharing that material scrolls with it. Also starts the "collision" and "partical1"
// effects in front of it.
class bgScrollling : public platform::Behaviour {
public:
    float speed = 0.f;
    glm::vec2 savedOffset{0.f};

    void Start() override;
    void Update() override;
    void OnDisable() override;

    static void Register(platform::Registry& registry);
};
