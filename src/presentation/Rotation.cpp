/*
 * Nudges the object, then starts one tween without a loop type; some 15000 degrees at 20 a second
 * last about 12.5 minutes.
 */
#include "presentation/Rotation.h"

#include "platform/registry/schema/Schema.h"
#include "platform/tween/ParamTween.h"

void Rotation::Start() {
    transform().rotate({0.f, 0.f, 5.f});
    platform::ptween::rotateTo(&gameObject(), {{"z", -15000.f}, {"speed", 20.f}, {"easeType", "linear"}});
}

void Rotation::Register(platform::Registry& registry) { registry.component<Rotation>("Rotation"); }
