/*
 * Tilts the object by 5 degrees, then starts a ping-pong tween to −5; the tilt comes first because
 * the tween swings back to the angle it started from.
 */
#include "presentation/ButtonEffect.h"

#include "platform/registry/schema/Schema.h"
#include "platform/tween/ParamTween.h"

void ButtonEffect::Start() {
    transform().rotate({0.f, 0.f, 5.f});
    platform::ptween::rotateTo(&gameObject(),
                               {{"z", -5.f}, {"loopType", "pingPong"}, {"speed", 45.f}, {"easeType", "linear"}});
}

void ButtonEffect::Register(platform::Registry& registry) { registry.component<ButtonEffect>("ButtonEffect"); }
