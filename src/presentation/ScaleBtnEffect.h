#pragma once

#include "platform/core/Object.h"

namespace platform {
class Registry;
}

// A button that pulses to 1.1 times its size and back with an elastic ease, for ever.
class ScaleBtnEffect : public platform::Behaviour {
public:
    void Start() override;

    static void Register(platform::Registry& registry);
};
