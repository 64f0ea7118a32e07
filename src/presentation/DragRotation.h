#pragma once

#include "platform/core/Object.h"
#include "presentation/CallbackList.h"

#include <glm/glm.hpp>

namespace platform {
class Registry;
}

// Turns its object about its centre by dragging round it, forwards (counter-clockwise) only.
class DragRotation : public platform::Behaviour {
public:
    float baseAngle = 0.f;
    // Forward turning steps of every DragRotation of the run.
    static int count;
    // Kept for scene content; no operation reads them.
    glm::vec3 screenPoint{0.f};
    glm::vec3 offset{0.f};
    bool flag1 = false;
    bool flag2 = false;
    glm::vec3 vpos{0.f};
    bool flagb = false;
    glm::vec3 oldEulerAngles{0.f};
    glm::vec3 previous{0.f};
    glm::vec3 screenPos{0.f};
    float angleOffset = 0.f;
    float rotationSpeed = 1.f;
    CallbackList ActionDownEvent;
    CallbackList ActionMoveEvent;
    CallbackList ActionUpEvent;

    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;

    static void Register(platform::Registry& registry);

private:
    // Degrees of the vector from the object's centre on screen to the pointer.
    float pointerAngle() const;
};
