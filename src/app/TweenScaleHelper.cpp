/*
 * Starts one scale tween on Start, from or to EndPoint, with the timing added by the base class.
 */
#include "app/TweenScaleHelper.h"

#include "platform/registry/schema/Schema.h"

void TweenScaleHelper::Start() {
    // EndPoint.z is not passed on, so changing it has no effect.
    platform::ptween::Params params{{"x", EndPoint.x}, {"y", EndPoint.y}};
    appendTiming(params, false, false);
    if (toTransform == 1)
        platform::ptween::scaleFrom(&gameObject(), params);
    else
        platform::ptween::scaleTo(&gameObject(), params);
}

void TweenScaleHelper::Register(platform::Registry& registry) {
    registry.component<TweenScaleHelper>("TweenScaleHelper")
        .base<TweenHelperBase>()
        .field("EndPoint", &TweenScaleHelper::EndPoint);
}
