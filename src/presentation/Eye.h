#pragma once

#include "platform/core/Object.h"

#include <glm/glm.hpp>

namespace platform {
class Registry;
}

// On a pupil: leans it at most 0.1 units from its start place towards the finger. The pupil's
// parent space is taken as the camera's world space (the pointer is compared with the local
// position), so the pupil's parent should line up with the world: at its origin, one local unit
// a world unit.
class Eye : public platform::Behaviour {
public:
    glm::vec3 lensOriginalPlace{0.f};

    void Start() override;
    void Update() override;

    static void Register(platform::Registry& registry);
};
