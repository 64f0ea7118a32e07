/*
 * Hides one list of objects and then shows another, skipping unset entries.
 */
#include "presentation/ObjectSwitch.h"

#include "platform/registry/schema/Schema.h"

void ObjectSwitch::Switch() {
    for (const auto& o : hide)
        if (o) o->setActive(false);
    // Runs second, so an object named in both lists ends up active.
    for (const auto& o : show)
        if (o) o->setActive(true);
}

void ObjectSwitch::Register(platform::Registry& registry) {
    registry.component<ObjectSwitch>("ObjectSwitch")
        .field("hide", &ObjectSwitch::hide)
        .field("show", &ObjectSwitch::show)
        .method("Switch", &ObjectSwitch::Switch);
}
