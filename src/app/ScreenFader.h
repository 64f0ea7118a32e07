#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <memory>

namespace platform {
class Registry;
class Sprite;
class OverlayPainter;
}  // namespace platform

// A full-screen cover drawn on the overlay that fades out (or in) on its own.
class ScreenFader : public platform::Behaviour {
public:
    std::shared_ptr<platform::Sprite> FadingTexture;
    float FadingSpeed = 0.8f;
    float a = 1.f;
    int Depth = -1000;
    int FadingDirection = -1;

    static platform::Ref<ScreenFader> instance;

    void Awake() override;
    void OnDestroy() override;
    void sceneLoaded(int direction);
    // One overlay pass: step the alpha by this frame's time and draw the cover.
    void drawPass(platform::OverlayPainter& painter);

    // The overlay pass that draws the cover.
    int overlayPass() const { return passId_; }

    static void Register(platform::Registry& registry);

private:
    int passId_ = 0;
};
