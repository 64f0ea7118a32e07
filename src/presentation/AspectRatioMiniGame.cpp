/*
 * Applies the same ratio constant as AspectRatio, but to the camera wired in through the cam
 * field; an empty reference gives a warning naming the object and changes nothing.
 */
#include "presentation/AspectRatioMiniGame.h"

#include "platform/core/Log.h"
#include "platform/registry/schema/Schema.h"
#include "presentation/AspectRatio.h"

void AspectRatioMiniGame::Start() {
    if (!cam) {
        platform::Log::warning("AspectRatioMiniGame on '" + gameObject().name() + "' has no camera to fit");
        return;
    }
    cam->setAspect(AspectRatio::kAspect);
}

void AspectRatioMiniGame::Register(platform::Registry& registry) {
    registry.component<AspectRatioMiniGame>("AspectRatioMiniGame").field("cam", &AspectRatioMiniGame::cam);
}
