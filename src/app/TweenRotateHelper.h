#pragma once

#include "app/TweenHelperBase.h"

#include <glm/glm.hpp>

// Turns its object to or from EndingRotation (Euler degrees) when it first starts.
class TweenRotateHelper : public TweenHelperBase {
public:
    glm::vec3 EndingRotation{0.f};

    void Start() override;

    static void Register(platform::Registry& registry);
};
