#pragma once

#include "platform/core/Object.h"

#include <glm/glm.hpp>

#include <array>

namespace platform {

class Canvas;

// A rectangle: (x, y) is the bottom-left corner.
struct Rect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    glm::vec2 size() const { return {width, height}; }
    bool contains(const glm::vec2& p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The rectangle of a UI element, in canvas units. The element's pivot sits at its Transform's
// local position, which is relative to the parent's pivot (the Transform hierarchy does the
// placing). Anchors only stretch: with anchorMin != anchorMax on an axis the size on that axis
// is the parent's size times the anchor span plus sizeDelta, as engines do.
class RectTransform : public Component {
public:
    glm::vec2 sizeDelta{100.f, 100.f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};

    glm::vec2 size() const;
    // In the element's own space, around the pivot.
    Rect rect() const;
    glm::vec2 anchoredPosition() const;
    void setAnchoredPosition(const glm::vec2& p);
    // World corners: bottom left, top left, top right, bottom right.
    std::array<glm::vec3, 4> worldCorners() const;
    // The nearest Canvas on this object or above it.
    Canvas* canvas() const;
    RectTransform* parentRect() const;
};

}  // namespace platform
