/*
 * Sets the main camera's aspect once in Start, so a camera that becomes main later is not touched;
 * without a main camera it only logs a warning.
 */
#include "presentation/AspectRatio.h"

#include "platform/core/Log.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/Camera.h"

void AspectRatio::Start() {
    platform::Camera* cam = platform::Camera::main();
    if (!cam) {
        platform::Log::warning("AspectRatio: the scene has no main camera to fit");
        return;
    }
    cam->setAspect(kAspect);
}

void AspectRatio::Register(platform::Registry& registry) { registry.component<AspectRatio>("AspectRatio"); }
