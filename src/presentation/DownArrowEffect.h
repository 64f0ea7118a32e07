#pragma once

#include "platform/core/Object.h"

namespace platform {
class Registry;
}

// An arrow that bobs 0.2 units down and back, for ever.
class DownArrowEffect : public platform::Behaviour {
public:
    void Start() override;

    static void Register(platform::Registry& registry);
};
