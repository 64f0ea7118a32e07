/*
 * Starts one endless ping-pong tween from the object's place at start, half a second each way.
 */
#include "presentation/LeftArrowEffect.h"

#include "platform/registry/schema/Schema.h"
#include "platform/tween/ParamTween.h"

#include <glm/glm.hpp>

void LeftArrowEffect::Start() {
    // Read once, so the target stays fixed: an arrow starting at x = 1 swings between 1 and 1.2.
    glm::vec3 p = transform().position();
    platform::ptween::moveTo(&gameObject(), {{"position", glm::vec3(p.x + 0.2f, p.y, -2.f)},
                                             {"easeType", "easeOutSine"},
                                             {"time", 0.5f},
                                             {"loopType", "pingPong"}});
}

void LeftArrowEffect::Register(platform::Registry& registry) { registry.component<LeftArrowEffect>("LeftArrowEffect"); }
