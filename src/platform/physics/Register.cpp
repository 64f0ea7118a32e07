/*
 * Describes the 2D and 3D physics components to the registry, tying each name to the C++ member
 * that holds its value. The whole set goes in with one call, and later calls on the same registry
 * change nothing.
 */
#include "platform/physics/Register.h"

#include "platform/physics/Physics2D.h"
#include "platform/physics/Physics3D.h"
#include "platform/registry/schema/Schema.h"

namespace platform {

// Rigidbody2D is the marker for the whole set: if that name is already known, every registration
// below is skipped, the 3D types included.
void registerPhysicsComponents(Registry& registry) {
    // Registering again would append the fields a second time.
    if (registry.find("Rigidbody2D")) return;

    registry.enumeration<RigidbodyType2D>("RigidbodyType2D", {{"Dynamic", RigidbodyType2D::Dynamic},
                                                              {"Kinematic", RigidbodyType2D::Kinematic},
                                                              {"Static", RigidbodyType2D::Static}});
    registry.component<Rigidbody2D>("Rigidbody2D")
        .field("bodyType", &Rigidbody2D::bodyType)
        .field("mass", &Rigidbody2D::mass)
        .field("gravityScale", &Rigidbody2D::gravityScale)
        .field("linearDrag", &Rigidbody2D::linearDrag)
        .field("angularDrag", &Rigidbody2D::angularDrag)
        .field("freezeRotation", &Rigidbody2D::freezeRotation)
        .field("constraints", &Rigidbody2D::constraints)
        .field("simulated", &Rigidbody2D::simulated)
        .member("velocity", &Rigidbody2D::velocity)
        .member("angularVelocity", &Rigidbody2D::angularVelocity);

    registry.component<Collider2D>("Collider2D")
        .field("offset", &Collider2D::offset)
        .field("isTrigger", &Collider2D::isTrigger);
    // Lists only size, as offset and isTrigger belong to the Collider2D base named here.
    registry.component<BoxCollider2D>("BoxCollider2D").base<Collider2D>().field("size", &BoxCollider2D::size);
    registry.component<CircleCollider2D>("CircleCollider2D")
        .base<Collider2D>()
        .field("radius", &CircleCollider2D::radius);

    // The physics_ pointer is left out because it is a runtime link that Physics3D sets and clears
    // itself.
    registry.component<Collider>("Collider").field("isTrigger", &Collider::isTrigger);
    registry.component<BoxCollider>("BoxCollider")
        .base<Collider>()
        .field("center", &BoxCollider::center)
        .field("size", &BoxCollider::size);
    // Physics3D only asks whether a Rigidbody is present, so these values do not alter its
    // overlaps or raycasts.
    registry.component<Rigidbody>("Rigidbody")
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("useGravity", &Rigidbody::useGravity)
        .field("mass", &Rigidbody::mass);
}

}  // namespace platform
