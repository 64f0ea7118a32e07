#pragma once

#include "platform/core/Object.h"

namespace platform {
class Registry;
}

// A time limit set in the scene; no behaviour.
class TimeHandler : public platform::Behaviour {
public:
    float f_Seconds = 50.f;
    float f_Munites = 0.f;
    float f_Miliseconds = 0.f;

    static void Register(platform::Registry& registry);
};
