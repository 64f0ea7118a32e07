/*
 * Starts one looping tween paced by speed instead of time: 1080 degrees at 45 a second make a
 * round of 24 seconds.
 */
#include "presentation/LoopRotate.h"

#include "platform/registry/schema/Schema.h"
#include "platform/tween/ParamTween.h"

void LoopRotate::Start() {
    platform::ptween::rotateTo(&gameObject(),
                               {{"z", -1080.f}, {"loopType", "loop"}, {"speed", 45.f}, {"easeType", "linear"}});
}

void LoopRotate::Register(platform::Registry& registry) { registry.component<LoopRotate>("LoopRotate"); }
