#pragma once

#include "platform/core/Object.h"

namespace platform {
class Registry;
}

// A kill zone below the screen: whatever falls into its trigger is removed.
class ObjDestroyer : public platform::Behaviour {
public:
    void OnTriggerEnter2D(platform::Collider2D* other) override;

    static void Register(platform::Registry& registry);
};
