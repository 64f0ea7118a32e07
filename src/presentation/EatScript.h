#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "presentation/CallbackList.h"
#include "presentation/FinalScene.h"

#include <glm/glm.hpp>

namespace platform {
class Registry;
}

// A tap on its object takes a bite there (through its FinalScene) and hides the cursor.
class EatScript : public platform::Behaviour {
public:
    glm::vec3 screenPoint{0.f};
    glm::vec3 offset{0.f};
    // Made with the EatScript (on its object) unless the scene names one.
    platform::Ref<FinalScene> fsScript;
    CallbackList ActionDownEvent;
    CallbackList ActionMoveEvent;
    CallbackList ActionUpEvent;

    void Awake() override;
    void OnMouseDown() override;

    static void Register(platform::Registry& registry);
};
