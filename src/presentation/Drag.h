#pragma once

#include "platform/core/Object.h"
#include "presentation/CallbackList.h"

#include <glm/glm.hpp>

namespace platform {
class Registry;
}

// Drags its object under the finger; on release the object jumps back to where the last
// drag of any Drag object started (the position is shared through GameManager).
class Drag : public platform::Behaviour {
public:
    glm::vec3 screenPoint{0.f};
    glm::vec3 offset{0.f};
    CallbackList ActionDownEvent;
    CallbackList ActionMoveEvent;
    CallbackList ActionUpEvent;

    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;

    static void Register(platform::Registry& registry);

private:
    glm::vec3 touchInWorld() const;
};
