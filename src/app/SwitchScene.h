#pragma once

#include "platform/core/Object.h"

namespace platform {
class Registry;
}

// A control that loads a scene by its position in the build list.
class SwitchScene : public platform::Behaviour {
public:
    // A position outside the build list is logged as a warning and loads nothing.
    void ChangeScene(int num);

    static void Register(platform::Registry& registry);
};
