/*
 * Starts one ping-pong scale tween, half a second each way, with targets for x and y and none for
 * z.
 */
#include "presentation/ScaleBtnEffect.h"

#include "platform/registry/schema/Schema.h"
#include "platform/tween/ParamTween.h"

void ScaleBtnEffect::Start() {
    platform::ptween::scaleTo(
        &gameObject(),
        {{"x", 1.1f}, {"y", 1.1f}, {"time", 0.5f}, {"easetype", "easeOutElastic"}, {"loopType", "pingPong"}});
}

void ScaleBtnEffect::Register(platform::Registry& registry) { registry.component<ScaleBtnEffect>("ScaleBtnEffect"); }
