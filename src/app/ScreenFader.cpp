/*
 * Draws a full-screen texture through an overlay pass and steps its alpha up or down each time the
 * pass runs. Awake publishes the instance and adds the pass, sceneLoaded changes the direction,
 * and OnDestroy takes the pass away.
 */
#include "app/ScreenFader.h"

#include "platform/core/Engine.h"
#include "platform/registry/schema/Schema.h"
#include "platform/ui/Overlay.h"

#include <algorithm>

platform::Ref<ScreenFader> ScreenFader::instance;

void ScreenFader::Awake() {
    instance = platform::Ref<ScreenFader>(this);
    // The pass captures a raw this pointer, so OnDestroy has to remove it before the object is
    // gone.
    passId_ = engine().get<platform::Overlay>().addPass([this](platform::OverlayPainter& p) { drawPass(p); }, 1, this);
}

void ScreenFader::OnDestroy() {
    if (auto* overlay = engine().find<platform::Overlay>()) overlay->removePass(passId_);
}

void ScreenFader::drawPass(platform::OverlayPainter& painter) {
    // Each pass advances the fade, so a screen drawn twice a frame fades twice as fast.
    a += static_cast<float>(FadingDirection) * FadingSpeed * engine().time().deltaTime;
    // With the defaults, alpha falls from 1 to 0 in 1.25 seconds (1 / 0.8) and then rests at 0.
    a = std::clamp(a, 0.f, 1.f);
    platform::Rect whole{0.f, 0.f, static_cast<float>(painter.screenWidth()),
                         static_cast<float>(painter.screenHeight())};
    painter.drawTexture(whole, FadingTexture, platform::Color(1.f, 1.f, 1.f, a), Depth);
}

void ScreenFader::sceneLoaded(int direction) { FadingDirection = direction; }

void ScreenFader::Register(platform::Registry& registry) {
    registry.component<ScreenFader>("ScreenFader")
        .field("FadingTexture", &ScreenFader::FadingTexture)
        .field("FadingSpeed", &ScreenFader::FadingSpeed)
        .field("a", &ScreenFader::a)
        .field("Depth", &ScreenFader::Depth)
        .field("FadingDirection", &ScreenFader::FadingDirection)
        .method("sceneLoaded", &ScreenFader::sceneLoaded)
        .onReset([] { instance.reset(); });
}
