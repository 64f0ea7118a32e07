/*
 * Turns the mouse position into a world point.
 */
#include "presentation/TouchPoint.h"

#include "platform/input/Input.h"
#include "platform/render/Camera.h"

glm::vec3 touchPointInWorld(float depth) {
    glm::vec2 p = platform::Input::mousePosition();
    platform::Camera* cam = platform::Camera::main();
    // Without a main camera the raw screen position comes back with z 0, not depth.
    return cam ? cam->screenToWorldPoint({p.x, p.y, depth}) : glm::vec3(p, 0.f);
}
