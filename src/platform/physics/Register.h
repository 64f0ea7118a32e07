#pragma once

namespace platform {
class Registry;

// Schemas of Rigidbody2D, BoxCollider2D, CircleCollider2D, BoxCollider and Rigidbody.
void registerPhysicsComponents(Registry& registry);
}  // namespace platform
