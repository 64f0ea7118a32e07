#pragma once

#include "app/TweenHelperBase.h"

#include <glm/glm.hpp>

// Scales its object in x and y (z stays) to or from EndPoint when it first starts.
class TweenScaleHelper : public TweenHelperBase {
public:
    glm::vec3 EndPoint{1.f};

    void Start() override;
    // Disabling stops nothing: the tween lives on the object, not in the helper.
    void OnDisable() override {}

    static void Register(platform::Registry& registry);
};
