#pragma once

#include "platform/core/Object.h"

namespace platform {
class Registry;
}

// Leaves a bite mark (a copy of "DepthMask") where a tap lands inside the plate's rectangle.
class FinalScene : public platform::Behaviour {
public:
    void AddMask(float x, float y);

    static void Register(platform::Registry& registry);
};
