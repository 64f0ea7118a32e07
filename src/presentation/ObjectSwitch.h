#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <vector>

namespace platform {
class Registry;
}

// A control's way to close what it belongs to: `Switch` hides the objects of `hide` and shows
// those of `show` (a popup's OK button, a think bubble once its task is open).
class ObjectSwitch : public platform::Behaviour {
public:
    std::vector<platform::Ref<platform::SceneObject>> hide;
    std::vector<platform::Ref<platform::SceneObject>> show;

    void Switch();

    static void Register(platform::Registry& registry);
};
