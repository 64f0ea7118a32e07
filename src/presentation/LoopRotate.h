#pragma once

#include "platform/core/Object.h"

namespace platform {
class Registry;
}

// Spins its object for ever: three turns at 45 degrees a second, restarted endlessly.
class LoopRotate : public platform::Behaviour {
public:
    void Start() override;

    static void Register(platform::Registry& registry);
};
