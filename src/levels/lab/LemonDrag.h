#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "presentation/CallbackList.h"

#include <glm/glm.hpp>

namespace platform {
class Registry;
}

// Drags an object of the lab's experiments; a release puts it back where it was pressed, and
// the target it touches while held takes it by removing this component.
class LemonDrag : public platform::Behaviour {
public:
    glm::vec3 offset{0.f};
    CallbackList ActionDownEvent;
    CallbackList ActionMoveEvent;
    CallbackList ActionUpEvent;
    platform::Ref<platform::SceneObject> myShadow;

    void Start() override;
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;

    static void Register(platform::Registry& registry);
};
