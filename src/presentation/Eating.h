/*
 * Declares a component that keeps the last pressed world point.
 */
#pragma once

#include "platform/core/Object.h"
#include "presentation/CallbackList.h"

#include <glm/glm.hpp>

namespace platform {
class Registry;
}

// Reports where its object was touched.
class Eating : public platform::Behaviour {
public:
    // Only z is used by the press handler, as the argument for finding the world point.
    glm::vec3 screenPoint{0.f};
    glm::vec3 offset{0.f};
    CallbackList ActionDownEvent;
    CallbackList ActionMoveEvent;
    CallbackList ActionUpEvent;

    void OnMouseDown() override;

    static void Register(platform::Registry& registry);
};
