#pragma once

#include "platform/core/Object.h"

namespace platform {
class Registry;
}

// A trigger that swallows what enters it and sets off the crack effects named after it.
class CollisionScript : public platform::Behaviour {
public:
    void OnTriggerEnter2D(platform::Collider2D* other) override;

    static void Register(platform::Registry& registry);

private:
    void startEffect(const char* name);
};
