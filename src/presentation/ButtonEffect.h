#pragma once

#include "platform/core/Object.h"

namespace platform {
class Registry;
}

// A button that wobbles between +5 and −5 degrees, for ever.
class ButtonEffect : public platform::Behaviour {
public:
    void Start() override;

    static void Register(platform::Registry& registry);
};
