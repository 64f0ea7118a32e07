#pragma once

#include "platform/core/Object.h"

namespace platform {
class Registry;
}

// An arrow that bobs 0.2 units right and back, for ever, at depth −2.
class LeftArrowEffect : public platform::Behaviour {
public:
    void Start() override;

    static void Register(platform::Registry& registry);
};
