#pragma once

#include "platform/core/Object.h"

namespace platform {
class Registry;
}

// An arrow that breathes: its x scale goes to 0.98 and back, for ever.
class ArrowEffect : public platform::Behaviour {
public:
    void Start() override;

    static void Register(platform::Registry& registry);
};
