#pragma once

#include "platform/core/Object.h"

namespace platform {
class Registry;
}

// The privacy-policy panel: shows and hides itself over the menu.
class PrivacyPolicy : public platform::Behaviour {
public:
    void OnEnablePolicy();
    void OnDisablePolicy();

    static void Register(platform::Registry& registry);
};
