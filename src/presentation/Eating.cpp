/*
 * Stores the world point of a press in offset, logs its x, hides the cursor and then runs the
 * ActionDownEvent callbacks.
 */
#include "presentation/Eating.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/registry/schema/Schema.h"
#include "presentation/TouchPoint.h"

#include <sstream>

void Eating::OnMouseDown() {
    offset = touchPointInWorld(screenPoint.z);
    std::ostringstream text;
    text << "value of x is " << offset.x;
    platform::Log::info(text.str());
    engine().get<platform::Device>().setCursorVisible(false);
    // Comes last, so a callback that reads offset gets the point of this press.
    ActionDownEvent();
}

void Eating::Register(platform::Registry& registry) {
    registry.component<Eating>("Eating").field("screenPoint", &Eating::screenPoint).member("offset", &Eating::offset);
}
