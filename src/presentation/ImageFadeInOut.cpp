/*
 * Raises a sprite's alpha from 0 towards 1 in a coroutine begun by Start, one step a frame.
 */
#include "presentation/ImageFadeInOut.h"

#include "platform/core/Engine.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/ToolkitSprite.h"

void ImageFadeInOut::Start() {
    if (!img) img = getComponent<platform::ToolkitSprite>();
    startCoroutine(Fade());
}

platform::Routine ImageFadeInOut::Fade() {
    float a = 0.f;
    if (auto* s = img.get()) s->color = platform::Color(1.f, 1.f, 1.f, 0.f);
    co_await platform::NextFrame{};
    for (;;) {
        // Elapsed seconds are added straight to alpha: frames of 0.3 s show 0.3, 0.6 and 0.9, then
        // the routine ends because 1.2 is above 1.
        a += engine().time().deltaTime;
        // Ends on the last value not above 1, a little short of opaque.
        if (a > 1.f) co_return;
        if (auto* s = img.get()) s->color = platform::Color(1.f, 1.f, 1.f, a);
        co_await platform::NextFrame{};
    }
}

void ImageFadeInOut::Register(platform::Registry& registry) {
    registry.component<ImageFadeInOut>("ImageFadeInOut").field("img", &ImageFadeInOut::img);
}
