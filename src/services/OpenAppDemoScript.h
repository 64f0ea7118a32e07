#pragma once

#include "platform/core/Object.h"

namespace platform {
class Registry;
}

// The app-open trigger of a scene: each start loads a fresh app-open ad; a control shows it.
class OpenAppDemoScript : public platform::Behaviour {
public:
    void Start() override;
    void ShowOpenAppAd();

    static void Register(platform::Registry& registry);
};
