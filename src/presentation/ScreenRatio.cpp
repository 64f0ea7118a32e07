/*
 * Sets a camera's aspect once, at Start, through two components that differ in where the camera
 * comes from: the main-camera lookup or a registered reference. Both use the one kAspect, so
 * changing it alters both views.
 */
#include "presentation/ScreenRatio.h"

#include "platform/core/Log.h"
#include "platform/registry/schema/Schema.h"

void AspectRatio::Start() {
    platform::Camera* cam = platform::Camera::main();
    if (!cam) {
        platform::Log::warning("AspectRatio: the scene has no main camera to fit");
        return;
    }
    cam->setAspect(kAspect);
}

void AspectRatio::Register(platform::Registry& registry) { registry.component<AspectRatio>("AspectRatio"); }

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
