/*
 * Corrects an object's width once, at Start, from two registered reference sides and the current
 * screen size. Later screen changes have no effect, since nothing here recomputes the scale.
 */
#include "presentation/ScalePlaneWithWidthAndHeight.h"

#include "platform/core/Log.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/Screen.h"

void ScalePlaneWithWidthAndHeight::Start() {
    // A zero or negative side would make the width infinite or mirrored.
    if (!(referenceWidth > 0.f) || !(referenceHeight > 0.f)) {
        platform::Log::warning("ScalePlaneWithWidthAndHeight on '" + gameObject().name() +
                               "': referenceWidth and referenceHeight must be above 0; the scale is left as it is");
        return;
    }
    float screen = float(platform::Screen::width()) / float(platform::Screen::height());
    // Example: 1920x1080 art on a 2400x1080 screen gives 1.778 / 2.222 = 0.8. The result replaces
    // the x scale instead of multiplying it, while y is kept and z becomes 1.
    float x = (referenceWidth / referenceHeight) / screen;
    transform().setLocalScale({x, transform().localScale().y, 1.f});
}

void ScalePlaneWithWidthAndHeight::Register(platform::Registry& registry) {
    registry.component<ScalePlaneWithWidthAndHeight>("ScalePlaneWithWidthAndHeight")
        .field("referenceWidth", &ScalePlaneWithWidthAndHeight::referenceWidth)
        .field("referenceHeight", &ScalePlaneWithWidthAndHeight::referenceHeight);
}
