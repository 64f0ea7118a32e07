/*
 * Sets the orthographic size of the camera beside it once, in Awake, from the screen height at
 * that moment; a later resize is not followed.
 */
#include "presentation/UPixelPerfectCamera.h"

#include "platform/core/Log.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

void UPixelPerfectCamera::Awake() {
    auto* cam = getComponent<platform::Camera>();
    if (!cam) {
        platform::Log::warning("UPixelPerfectCamera on '" + gameObject().name() + "' has no camera on its object");
        return;
    }
    if (!(pixelsToUnits > 0.f)) {
        platform::Log::warning("UPixelPerfectCamera on '" + gameObject().name() +
                               "': pixelsToUnits must be above 0; the camera keeps its size");
        return;
    }
    // orthographicSize is half the visible height, hence the 0.5: 1080 pixels at 100 per unit give
    // 10.8 units and a size of 5.4.
    cam->orthographicSize = float(platform::Screen::height()) / pixelsToUnits * 0.5f;
}

void UPixelPerfectCamera::Register(platform::Registry& registry) {
    registry.component<UPixelPerfectCamera>("UPixelPerfectCamera")
        .field("pixelsToUnits", &UPixelPerfectCamera::pixelsToUnits);
}
