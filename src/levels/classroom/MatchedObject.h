#pragma once

#include "platform/core/Object.h"

namespace platform {
class Registry;
}

// An answer of the matching board; it holds at most one line end at a time.
class MatchedObject : public platform::Behaviour {
public:
    bool isAttached = false;

    static void Register(platform::Registry& registry);
};
