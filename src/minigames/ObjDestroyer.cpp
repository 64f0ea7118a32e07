/*
 * Destroys the whole object behind a collider that enters this trigger, not just the collider; a
 * null collider is ignored.
 */
#include "minigames/ObjDestroyer.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/registry/schema/Schema.h"

void ObjDestroyer::OnTriggerEnter2D(platform::Collider2D* other) {
    if (other) engine().destroy(&other->gameObject());
}

void ObjDestroyer::Register(platform::Registry& registry) { registry.component<ObjDestroyer>("ObjDestroyer"); }
