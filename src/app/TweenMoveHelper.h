#pragma once

#include "app/TweenHelperBase.h"

#include <glm/glm.hpp>

// Moves its object in x and y (z stays) to or from EndPoint when it first starts.
class TweenMoveHelper : public TweenHelperBase {
public:
    glm::vec3 EndPoint{0.f};
    bool islocal = false;
    bool playOnce = false;

    // Set for the run; the first move helper's first frame clears it.
    static bool playTweenForOnce;

    void Start() override;
    void Update() override;

    static void Register(platform::Registry& registry);
};
