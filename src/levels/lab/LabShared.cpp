/*
 * Tells the lab's drag handlers whether a carousel covers their scene and where the pointer is in
 * the world.
 */
#include "levels/lab/LabShared.h"

#include "minigames/MiniGameSelection.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

namespace lab {

bool carouselOpen(const platform::Component& holder) {
    platform::Scene* own = holder.gameObject().scene();
    bool open = false;
    holder.engine().forEachObject([&](platform::SceneObject& o) {
        // Once one is found, the remaining objects are passed over, so a later disabled carousel
        // cannot reset the answer.
        if (open || o.scene() != own || !o.activeInHierarchy()) return;
        if (auto* c = o.getComponent<MiniGameSelection>()) open = c->enabled();
    });
    return open;
}

glm::vec3 pointerWorld() {
    glm::vec2 p = platform::Input::mousePosition();
    platform::Camera* cam = platform::Camera::main();
    // Without a main camera, the raw screen position is returned.
    return cam ? cam->screenToWorldPoint({p.x, p.y, 0.f}) : glm::vec3(p, 0.f);
}

}  // namespace lab
