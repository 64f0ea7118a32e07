/*
 * Moves the object with the pointer in world space: the press stores the grab offset and start
 * position, each drag step adds the offset to the pointer, and the release puts the object back.
 * Drag and release move the object before running their callbacks.
 */
#include "presentation/Drag.h"

#include "app/GameManager.h"
#include "platform/input/Input.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/Camera.h"

glm::vec3 Drag::touchInWorld() const {
    glm::vec2 p = platform::Input::mousePosition();
    platform::Camera* cam = platform::Camera::main();
    // The depth is screenPoint's z, which nothing sets: 0.
    return cam ? cam->screenToWorldPoint({p.x, p.y, screenPoint.z}) : glm::vec3(p, 0.f);
}

void Drag::OnMouseDown() {
    glm::vec3 position = transform().position();
    // Keeps the grabbed point under the finger: an object at x = 2 pressed at 1.5 stores 0.5, so a
    // pointer at 3 puts it at 3.5.
    offset = position - touchInWorld();
    GameManager::Instance().is_old_position = position;
    ActionDownEvent();
}

void Drag::OnMouseDrag() {
    transform().setPosition(touchInWorld() + offset);
    ActionMoveEvent();
}

void Drag::OnMouseUp() {
    // Read only now, so the last write to the shared position decides where the object lands.
    transform().setPosition(GameManager::Instance().is_old_position);
    ActionUpEvent();
}

void Drag::Register(platform::Registry& registry) {
    registry.component<Drag>("Drag").field("offset", &Drag::offset).member("screenPoint", &Drag::screenPoint);
}
