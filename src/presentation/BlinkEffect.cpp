/*
 * Runs one endless coroutine, launched in Start, that switches the sprite's alpha between 0 and 1
 * and waits a random time after each switch.
 */
#include "presentation/BlinkEffect.h"

#include "platform/core/Engine.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/ToolkitSprite.h"

void BlinkEffect::Start() { startCoroutine(Blink()); }

platform::Routine BlinkEffect::Blink() {
    // Looks the sprite up on each call, so a missing one is skipped while the timing goes on. The
    // whole colour is set, so any tint becomes white.
    auto setAlpha = [this](float a) {
        if (auto* s = getComponent<platform::ToolkitSprite>()) s->color = platform::Color(1.f, 1.f, 1.f, a);
    };
    // One routine that goes round, where a new run after every blink would allocate each time.
    for (;;) {
        setAlpha(0.f);
        time = engine().random().rangeFloat(0.f, 1.f);
        co_await platform::WaitSeconds{time};
        setAlpha(1.f);
        time = engine().random().rangeFloat(0.f, 1.f);
        co_await platform::WaitSeconds{time};
    }
}

void BlinkEffect::Register(platform::Registry& registry) {
    registry.component<BlinkEffect>("BlinkEffect").member("time", &BlinkEffect::time);
}
