#pragma once

#include "platform/core/Object.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>

class b2Fixture;
class b2Body;

namespace platform {

class Physics2D;
class Rigidbody2D;

// A 2D shape in the physics world. Without a Rigidbody2D on its object or an ancestor it is
// static: it sits where its transform is and follows the transform when code moves it.
// Offset and size are in the object's local units (scaled by its lossy scale). A disabled
// collider, or one on an inactive object, takes no part in contacts or queries.
class Collider2D : public Component {
public:
    enum class Shape { Box, Circle };

private:
    friend class Physics2D;
    // The size fields of the shape: (w, h) of a box, (radius, 0) of a circle.
    glm::vec2 extent() const;

    Shape shape_;
    b2Fixture* fixture_ = nullptr;
    uint64_t syncedVersion_ = ~uint64_t(0);
    glm::vec2 syncedOffset_{0.f};
    glm::vec2 syncedExtent_{0.f};
    bool syncedTrigger_ = false;

    struct ListenCache {
        // The object looked at and the engine's components epoch then.
        const void* object = nullptr;
        uint64_t epoch = 0;
        bool listens = false;
        // Bit i: component i is one of the engine's own shapes or bodies, which hear nothing.
        uint64_t deaf = 0;
    };
    ListenCache listenOwn_, listenBody_;
    Physics2D* physics_ = nullptr;
    // The body the fixture hangs on: the rigidbody's or this collider's own static body.
    b2Body* host_ = nullptr;
    b2Body* ownStatic_ = nullptr;
    Rigidbody2D* hostRigidbody_ = nullptr;
    uint64_t serial_ = 0;
    // Fixture placement in the host body's frame.
    glm::vec2 builtCenter_{0.f};
    float builtAngle_ = 0.f;
    glm::vec2 builtSize_{0.f};

public:
    // Last in the class, so they sit next to the shape's size fields: the step compares the
    // three against what the world was built from, and they share a cache line.
    glm::vec2 offset{0.f};
    bool isTrigger = false;

    Shape shape() const { return shape_; }
    // The body this collider belongs to; null for a static collider.
    Rigidbody2D* attachedRigidbody() const;
    // World-space test against the collider as the physics world last saw it.
    bool overlapPoint(glm::vec2 world) const;
    // World centre of the shape (offset applied).
    glm::vec2 worldCenter() const;

    void Awake() override;
    void OnDestroy() override;

protected:
    explicit Collider2D(Shape shape) : shape_(shape) {}
};

class BoxCollider2D : public Collider2D {
public:
    BoxCollider2D() : Collider2D(Shape::Box) {}
    glm::vec2 size{1.f, 1.f};
};

class CircleCollider2D : public Collider2D {
public:
    CircleCollider2D() : Collider2D(Shape::Circle) {}
    float radius = 0.5f;
};

inline glm::vec2 Collider2D::extent() const {
    if (shape_ == Shape::Box) return static_cast<const BoxCollider2D*>(this)->size;
    return {static_cast<const CircleCollider2D*>(this)->radius, 0.f};
}

}  // namespace platform
