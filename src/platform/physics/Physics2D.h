#pragma once

#include "platform/core/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"

#include <glm/glm.hpp>

#include <array>
#include <limits>
#include <memory>
#include <vector>

namespace platform {

struct ContactPoint2D {
    glm::vec2 point{0.f};
    // Points away from the other collider, towards the receiving one.
    glm::vec2 normal{0.f};
    float separation = 0.f;
};

// What OnCollision*2D receives. As in engines, `collider`, `rigidbody` and `gameObject` are the
// other side; `otherCollider` is the receiver's own collider.
struct Collision2D {
    Collider2D* collider = nullptr;
    Collider2D* otherCollider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    SceneObject* gameObject = nullptr;
    std::array<ContactPoint2D, 2> contacts{};
    int contactCount = 0;
    // The other side's velocity minus the receiver's, at the time of the event.
    glm::vec2 relativeVelocity{0.f};

    Transform* transform() const { return gameObject ? &gameObject->transform() : nullptr; }
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    glm::vec2 point{0.f};
    glm::vec2 normal{0.f};
    float distance = 0.f;
    float fraction = 0.f;
    explicit operator bool() const { return collider != nullptr; }
};

// The 2D physics world of every loaded scene. Steps in the fixed-step phase; before each step
// transforms moved by code are pushed to their bodies, after it bodies write their poses back
// and the contacts of the step are dispatched, so no game callback runs while the world is
// stepping. Dispatch order: exits, enters, then one stay per touching pair (stay starts the step
// after enter). Callbacks go to every component of the collider's object, and of its body's
// object when the body sits on an ancestor.
//
// Contacts follow engine rules: nothing meets without a dynamic or kinematic body on at least
// one side; two solid colliders touch only when one side is dynamic (a kinematic body does not
// collide with static or kinematic ones); a trigger meets any collider when either side has a
// dynamic or kinematic body. A dragged item that must reach a static trigger therefore needs a
// Rigidbody2D (Kinematic will do).
//
// Ending: disabling a collider, deactivating its object or setting its body not simulated ends
// its contacts with exit calls to the sides still active (an inactive object hears nothing).
// Destroying a collider, a body or an object ends them silently on both sides, from the moment
// it is marked. Resizing a collider, moving it, or changing its body's type keeps its contacts
// going without a new enter; switching isTrigger ends one kind and starts the other.
class Physics2D : public System {
public:
    explicit Physics2D(Engine& engine);
    ~Physics2D() override;

    void setGravity(glm::vec2 gravity);
    glm::vec2 gravity() const;

    // Enabled colliders of active objects containing the point, triggers included, nearest the
    // camera (lowest world z) first; equal z: latest added first.
    std::vector<Collider2D*> overlapPointAll(glm::vec2 world);
    Collider2D* overlapPoint(glm::vec2 world);
    // Nearest collider along the ray (triggers included); an empty hit when none.
    RaycastHit2D raycast(glm::vec2 origin, glm::vec2 direction,
                         float distance = std::numeric_limits<float>::infinity());
    // Every hit along the ray, nearest first.
    std::vector<RaycastHit2D> raycastAll(glm::vec2 origin, glm::vec2 direction,
                                         float distance = std::numeric_limits<float>::infinity());

    // Pushes code-made changes (transforms, fields, enable flags) to the world now; queries and
    // steps do this themselves.
    void syncTransforms();

    // Counts for diagnostics and tests.
    int bodyCount() const;
    int contactCount() const;

    void fixedStep(float dt) override;
    void componentDestroyed(Component& component) override;

    // Used by the components.
    void add(Rigidbody2D& body);
    void add(Collider2D& collider);
    void remove(Rigidbody2D& body);
    void remove(Collider2D& collider);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
