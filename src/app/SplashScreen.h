#pragma once

#include "platform/core/Object.h"

#include <string>

namespace platform {
class Registry;
}

// The first scene's timer: shows the title while the ad manager starts, then opens the menu.
class SplashScreen : public platform::Behaviour {
public:
    std::string nextScene = "1.MainMenu";
    float delay = 1.f;

    void Start() override;
    void Continue();

    static void Register(platform::Registry& registry);
};
