#pragma once

#include "platform/core/Object.h"

namespace platform {
class Registry;
}

// On burger pieces and other objects that must go once the burger game is over.
class DestroyObjects : public platform::Behaviour {
public:
    void Update() override;

    static void Register(platform::Registry& registry);
};
