#pragma once

#include "platform/core/Object.h"

namespace platform {
class Registry;
}

// On each start of its scene, lets the rate prompt ask if its own rules allow, and counts one
// event towards them.
class RatePopCaller : public platform::Behaviour {
public:
    // The store page the prompt's Rate button opens.
    static constexpr const char* kStoreLink = "market://details?id=com.brellow.lessonhop.app";

    void Start() override;

    static void Register(platform::Registry& registry);
};
