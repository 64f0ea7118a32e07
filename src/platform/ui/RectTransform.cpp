/*
 * Derives a UI element's size, local rectangle and world corners on demand from its anchors, pivot
 * and Transform. Nothing is cached, so size() climbs through the parents for as long as their
 * anchors stretch.
 */
#include "platform/ui/RectTransform.h"

#include "platform/ui/Canvas.h"

namespace platform {

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().getComponent<RectTransform>() : nullptr;
}

glm::vec2 RectTransform::size() const {
    glm::vec2 s = sizeDelta;
    glm::vec2 span = anchorMax - anchorMin;
    // Without a RectTransform on the direct parent, sizeDelta stands alone. With a parent 800
    // wide, anchors 0 to 1 and sizeDelta.x -20, the width is 780.
    if (span.x != 0.f || span.y != 0.f) {
        if (RectTransform* parent = parentRect()) s += parent->size() * span;
    }
    return s;
}

Rect RectTransform::rect() const {
    glm::vec2 s = size();
    // A pivot of 0.5 on a width of 100 puts the left edge at -50.
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

glm::vec2 RectTransform::anchoredPosition() const { return glm::vec2(transform().localPosition()); }

void RectTransform::setAnchoredPosition(const glm::vec2& p) {
    transform().setLocalPosition({p.x, p.y, transform().localPosition().z});
}

std::array<glm::vec3, 4> RectTransform::worldCorners() const {
    Rect r = rect();
    glm::mat4 m = transform().localToWorldMatrix();
    auto at = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.f, 1.f)); };
    return {at(r.xMin(), r.yMin()), at(r.xMin(), r.yMax()), at(r.xMax(), r.yMax()), at(r.xMax(), r.yMin())};
}

Canvas* RectTransform::canvas() const { return gameObject().getComponentInParent<Canvas>(); }

}  // namespace platform
