/*
 * Reads the object's position once in Start and launches a ping-pong tween to a point 0.2 below
 * it: from y = 1 the target is y = 0.8. The target's z is 0, whatever z the object had.
 */
#include "presentation/DownArrowEffect.h"

#include "platform/registry/schema/Schema.h"
#include "platform/tween/ParamTween.h"

#include <glm/glm.hpp>

void DownArrowEffect::Start() {
    glm::vec3 p = transform().position();
    platform::ptween::moveTo(&gameObject(), {{"position", glm::vec3(p.x, p.y - 0.2f, 0.f)},
                                             {"easeType", "easeOutSine"},
                                             {"time", 0.5f},
                                             {"loopType", "pingPong"}});
}

void DownArrowEffect::Register(platform::Registry& registry) { registry.component<DownArrowEffect>("DownArrowEffect"); }
