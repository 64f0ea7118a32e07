#pragma once

#include "platform/core/Object.h"

#include <glm/glm.hpp>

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

    glm::vec2 offset{0.f};
    bool isTrigger = false;

    virtual Shape shape() const = 0;
    // The body this collider belongs to; null for a static collider.
    Rigidbody2D* attachedRigidbody() const;
    // World-space test against the collider as the physics world last saw it.
    bool overlapPoint(glm::vec2 world) const;
    // World centre of the shape (offset applied).
    glm::vec2 worldCenter() const;

    void Awake() override;
    void OnDestroy() override;

private:
    friend class Physics2D;
    // Shape fields as the fixture was built from them.
    virtual glm::vec2 extent() const = 0;

    Physics2D* physics_ = nullptr;
    b2Fixture* fixture_ = nullptr;
    // The body the fixture hangs on: the rigidbody's or this collider's own static body.
    b2Body* host_ = nullptr;
    b2Body* ownStatic_ = nullptr;
    Rigidbody2D* hostRigidbody_ = nullptr;
    uint64_t serial_ = 0;
    uint64_t syncedVersion_ = ~uint64_t(0);
    bool syncedTrigger_ = false;
    glm::vec2 syncedOffset_{0.f};
    glm::vec2 syncedExtent_{0.f};
    // Fixture placement in the host body's frame.
    glm::vec2 builtCenter_{0.f};
    float builtAngle_ = 0.f;
    glm::vec2 builtSize_{0.f};
};

class BoxCollider2D : public Collider2D {
public:
    glm::vec2 size{1.f, 1.f};
    Shape shape() const override { return Shape::Box; }

private:
    glm::vec2 extent() const override { return size; }
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;
    Shape shape() const override { return Shape::Circle; }

private:
    glm::vec2 extent() const override { return {radius, 0.f}; }
};

}  // namespace platform
