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
    glm::vec3 l = transform().localPosition();
    glm::vec3 d(w.x - l.x, w.y - l.y, -l.z);
    float len = glm::length(d);
    if (len > 0.1f) d *= 0.1f / len;
    transform().setLocalPosition(lensOriginalPlace + d);
}

void Eye::Register(platform::Registry& registry) {
    registry.component<Eye>("Eye").member("lensOriginalPlace", &Eye::lensOriginalPlace);
}
