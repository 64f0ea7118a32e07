/*
 * Box and ray arithmetic for the render code: the box is kept as a centre and half sizes, from
 * which its corners are derived on demand, and containment and overlap compare per-axis centre
 * distances with half sizes, edges included.
 */
#pragma once

#include <glm/glm.hpp>

namespace platform {

// An axis-aligned box in world space.
struct Bounds {
    glm::vec3 center{0.f};
    glm::vec3 extents{0.f};

    Bounds() = default;
    // Takes the full size and keeps half of it: a size of 4 gives extents of 2.
    Bounds(const glm::vec3& c, const glm::vec3& size) : center(c), extents(size * 0.5f) {}
    static Bounds fromMinMax(const glm::vec3& lo, const glm::vec3& hi) { return Bounds((lo + hi) * 0.5f, hi - lo); }

    glm::vec3 size() const { return extents * 2.f; }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    bool contains(const glm::vec3& p) const {
        glm::vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    bool intersects(const Bounds& o) const {
        glm::vec3 d = glm::abs(o.center - center);
        glm::vec3 e = extents + o.extents;
        return d.x <= e.x && d.y <= e.y && d.z <= e.z;
    }
    // A default box already holds the origin, so growing one from it keeps (0, 0, 0) inside.
    void encapsulate(const glm::vec3& p) { *this = fromMinMax(glm::min(min(), p), glm::max(max(), p)); }
};

struct Ray {
    glm::vec3 origin{0.f};
    glm::vec3 direction{0.f, 0.f, 1.f};
    glm::vec3 point(float distance) const { return origin + direction * distance; }
};

}  // namespace platform
