/*
 * Starts a ping-pong scale tween once in Start and keeps no handle to it; the tween library does
 * the rest, with no per-frame code here.
 */
#include "presentation/ArrowEffect.h"

#include "platform/registry/schema/Schema.h"
#include "platform/tween/ParamTween.h"

void ArrowEffect::Start() {
    platform::ptween::scaleTo(&gameObject(),
                              {{"x", 0.98f}, {"loopType", "pingPong"}, {"speed", 0.1f}, {"easeType", "linear"}});
}

void ArrowEffect::Register(platform::Registry& registry) { registry.component<ArrowEffect>("ArrowEffect"); }
