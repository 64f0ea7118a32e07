/*
 * Starts one rotation tween on Start, from or to EndingRotation, with the timing that the base
 * class adds to the same parameter set.
 */
#include "app/TweenRotateHelper.h"

#include "platform/registry/schema/Schema.h"

void TweenRotateHelper::Start() {
    platform::ptween::Params params{{"x", EndingRotation.x}, {"y", EndingRotation.y}, {"z", EndingRotation.z}};
    appendTiming(params, false, false);
    // Only 1 picks the "from" run; 0 or another value turns towards EndingRotation.
    if (toTransform == 1)
        platform::ptween::rotateFrom(&gameObject(), params);
    else
        platform::ptween::rotateTo(&gameObject(), params);
}

void TweenRotateHelper::Register(platform::Registry& registry) {
    registry.component<TweenRotateHelper>("TweenRotateHelper")
        .base<TweenHelperBase>()
        .field("EndingRotation", &TweenRotateHelper::EndingRotation);
}
