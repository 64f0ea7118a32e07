#pragma once

#include "platform/core/Object.h"

namespace platform {
class Registry;
}

// Reports each scene start and the app's quit.
class CustumAnalytics : public platform::Behaviour {
public:
    void Start() override;
    void OnApplicationQuit() override;

    static void Register(platform::Registry& registry);
};
