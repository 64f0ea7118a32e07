/*
 * Moves an object a little each frame, at a constant speed.
 */
#include "presentation/ScrollScript.h"

#include "platform/core/Engine.h"
#include "platform/registry/schema/Schema.h"

void ScrollScript::Update() {
    float dt = engine().time().deltaTime;
    glm::vec3 own(speed.x * direction.x * dt, speed.y * direction.y * dt, 0.f);
    // Rotating the step turns it to the object's own axes; with the defaults and dt 0.02 it is 3 *
    // -1 * 0.02 = -0.06 along x.
    transform().translate(transform().rotation() * own);
}

void ScrollScript::Register(platform::Registry& registry) {
    registry.component<ScrollScript>("ScrollScript")
        .field("speed", &ScrollScript::speed)
        .field("direction", &ScrollScript::direction);
}
