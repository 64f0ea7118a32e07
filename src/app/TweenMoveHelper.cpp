/*
 * Plays one move tween from Start, built from EndPoint and the base class's timing, unless
 * playOnce is set. Update only clears a static flag shared by the move helpers.
 */
#include "app/TweenMoveHelper.h"

#include "platform/registry/schema/Schema.h"

bool TweenMoveHelper::playTweenForOnce = true;

void TweenMoveHelper::Start() {
    // playOnce helpers stand still: nothing ever starts their once-per-run entrance.
    if (playOnce) return;
    // Leaving z out of the list is what keeps the object's depth unchanged.
    platform::ptween::Params params{{"x", EndPoint.x}, {"y", EndPoint.y}};
    appendTiming(params, true, islocal);
    // Only 1 reverses the move; any other value goes towards EndPoint.
    if (toTransform == 1)
        platform::ptween::moveFrom(&gameObject(), params);
    else
        platform::ptween::moveTo(&gameObject(), params);
}

void TweenMoveHelper::Update() {
    if (playTweenForOnce) playTweenForOnce = false;
}

void TweenMoveHelper::Register(platform::Registry& registry) {
    registry.component<TweenMoveHelper>("TweenMoveHelper")
        .base<TweenHelperBase>()
        .field("EndPoint", &TweenMoveHelper::EndPoint)
        .field("islocal", &TweenMoveHelper::islocal)
        .field("playOnce", &TweenMoveHelper::playOnce)
        .statik("playTweenForOnce", &TweenMoveHelper::playTweenForOnce);
}
