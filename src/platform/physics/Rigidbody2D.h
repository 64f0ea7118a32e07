#pragma once

#include "platform/core/Object.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

class b2Body;

namespace platform {

class Physics2D;
class Collider2D;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

// Force: applied over the next fixed step (v grows by F·dt/m). Impulse: changes v by J/m at once.
enum class ForceMode2D { Force, Impulse };

// Bit flags; FreezeRotation is the same switch as Rigidbody2D::freezeRotation.
enum RigidbodyConstraints2D : int {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezePosition = 3,
    FreezeRotation = 4,
    FreezeAll = 7,
};

// A 2D body simulated by the physics world. Colliders on this object and on children without a
// body of their own belong to it. Plain fields are read by the physics system before every
// step, so code (and scene files) may set them at any time.
class Rigidbody2D : public Component {
public:
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    float mass = 1.f;
    float gravityScale = 1.f;
    float linearDrag = 0.f;
    float angularDrag = 0.05f;
    bool freezeRotation = false;
    int constraints = RigidbodyConstraints2D::None;
    // False takes the body and its colliders out of the world without removing them.
    bool simulated = true;
    // Units per second; written back after every step, pushed to the body when code changes it.
    glm::vec2 velocity{0.f};
    // Degrees per second, counter-clockwise.
    float angularVelocity = 0.f;

    bool isKinematic() const { return bodyType == RigidbodyType2D::Kinematic; }
    void setKinematic(bool kinematic) { bodyType = kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic; }

    void AddForce(glm::vec2 force, ForceMode2D mode = ForceMode2D::Force);
    // Moves a kinematic body to `target` over the next step, pushing what it meets on the way.
    void MovePosition(glm::vec2 target);
    // The body's world position (the object's when it has no body yet).
    glm::vec2 position() const;
    bool isAwake() const;

    void Awake() override;
    void OnDestroy() override;

private:
    friend class Physics2D;
    Physics2D* physics_ = nullptr;
    b2Body* body_ = nullptr;
    glm::vec2 pendingForce_{0.f};
    bool hasMoveTarget_ = false;
    glm::vec2 moveTarget_{0.f};
    // What the world last saw, to tell code changes from the world's own.
    uint64_t syncedVersion_ = ~uint64_t(0);
    RigidbodyType2D syncedType_ = RigidbodyType2D::Dynamic;
    float syncedMass_ = -1.f;
    float syncedGravityScale_ = 1.f;
    float syncedLinearDrag_ = 0.f;
    float syncedAngularDrag_ = 0.f;
    int syncedConstraints_ = 0;
    glm::vec2 syncedVelocity_{0.f};
    float syncedAngularVelocity_ = 0.f;
    float syncedAngle_ = 0.f;
    glm::quat syncedRotation_{1.f, 0.f, 0.f, 0.f};
    glm::vec2 syncedPosition_{0.f};
    bool inWorld_ = false;
    // Its object active and nothing destroyed, as of the last full sync.
    bool objectLive_ = false;
    bool massDirty_ = true;
    std::vector<Collider2D*> attached_;
};

}  // namespace platform
