#include "presentation/Eye.h"

#include "platform/input/Input.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/Camera.h"

void Eye::Start() { lensOriginalPlace = transform().localPosition(); }

void Eye::Update() {
    platform::Camera* cam = platform::Camera::main();
    if (!cam) return;
    glm::vec2 p = platform::Input::mousePosition();
    glm::vec3 w = cam->screenToWorldPoint({p.x, p.y, 0.f});
    // Measured from the start place, not from where the pupil leans now: from the current place a
    // finger within 0.1 of the pupil would swing it between two places every other frame.
    const glm::vec3& o = lensOriginalPlace;
    glm::vec3 d(w.x - o.x, w.y - o.y, -o.z);
    float len = glm::length(d);
    if (len > 0.1f) d *= 0.1f / len;
    transform().setLocalPosition(lensOriginalPlace + d);
}

void Eye::Register(platform::Registry& registry) {
    registry.component<Eye>("Eye").member("lensOriginalPlace", &Eye::lensOriginalPlace);
}
