#pragma once

#include "platform/core/Engine.h"

#include <glm/glm.hpp>

#include <array>
#include <limits>
#include <vector>

namespace platform {

class Physics3D;
class Rigidbody;

// A 3D volume. Not simulated: volumes only report trigger overlaps and answer raycasts.
class Collider : public Component {
public:
    bool isTrigger = false;

    // The Rigidbody on this object or an ancestor; null when none.
    Rigidbody* attachedRigidbody() const;

    void Awake() override;
    void OnDestroy() override;

private:
    friend class Physics3D;
    Physics3D* physics_ = nullptr;
};

// A box of `size` around `center`, both in the object's local space, turned and scaled with it.
class BoxCollider : public Collider {
public:
    glm::vec3 center{0.f};
    glm::vec3 size{1.f};
};

// Marks an object as a moving body for trigger rules; nothing is simulated.
class Rigidbody : public Component {
public:
    bool isKinematic = false;
    bool useGravity = true;
    float mass = 1.f;
};

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f};
    float distance = 0.f;
};

// Trigger volumes and raycasts in 3D. At every fixed step each pair of enabled box colliders on
// active objects, at least one a trigger, is tested as oriented boxes (touching counts); both
// objects' components get OnTriggerEnter on the first overlapping step, OnTriggerStay on each
// later one and OnTriggerExit when they part, exits first. Unlike engines, no Rigidbody is needed
// on either side (the scenes give none to the matching board or the juicer); set
// requireRigidbody for the engine rule. Disabling a collider or deactivating its object ends its
// overlaps with an exit to the sides still active; destroying it ends them silently.
class Physics3D : public System {
public:
    explicit Physics3D(Engine& engine) : System(engine) {}
    ~Physics3D() override;

    bool requireRigidbody = false;

    // Enabled colliders of active objects hit by the ray, triggers included, nearest first. A
    // ray starting inside a box hits it at distance 0.
    std::vector<Collider*> raycastAll(glm::vec3 origin, glm::vec3 direction,
                                      float maxDistance = std::numeric_limits<float>::infinity());
    std::vector<RaycastHit> raycastHits(glm::vec3 origin, glm::vec3 direction,
                                        float maxDistance = std::numeric_limits<float>::infinity());
    // The nearest hit; false when the ray meets nothing.
    bool raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity());

    void fixedStep(float dt) override;
    void componentDestroyed(Component& component) override;

    void add(Collider& collider);
    void remove(Collider& collider);

private:
    struct Pair {
        Ref<Collider> a, b;
        uint32_t keyA, keyB;
        bool seen;
    };
    std::vector<Collider*> colliders_;
    std::vector<Pair> pairs_;

public:
    // A collider's box in the world; public so the source file's own helpers can take it.
    struct Obb {
        Collider* collider;
        glm::vec3 center;
        std::array<glm::vec3, 3> axis;  // unit
        glm::vec3 half;
    };

private:
    struct Call {
        Ref<Collider> a, b;
        int kind;  // 0 exit, 1 enter, 2 stay
    };
    // Kept between steps so a settled scene's step allocates nothing.
    std::vector<Obb> boxes_;
    std::vector<size_t> entered_, stayed_;
    std::vector<Call> calls_;
};

}  // namespace platform
