#pragma once

#include "platform/core/Object.h"

namespace platform {
class Registry;
}

// A long slow spin: a 5 degree nudge, then 20 degrees a second towards −15000 degrees.
class Rotation : public platform::Behaviour {
public:
    void Start() override;

    static void Register(platform::Registry& registry);
};
