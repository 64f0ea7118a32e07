#pragma once

#include "platform/core/Object.h"

namespace platform {
class Registry;
}

// Holds the level number set in the scene; sends nothing.
class ReportEvents : public platform::Behaviour {
public:
    int levelNo = 0;

    static void Register(platform::Registry& registry);
};
