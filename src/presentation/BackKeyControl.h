#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <vector>

namespace platform {
class Registry;
class Button;
}  // namespace platform

// The device's back key presses `button` (a scene's home or close control), as a tap on it
// would. With several live controls (a mini game over a level) the one enabled last answers.
class BackKeyControl : public platform::Behaviour {
public:
    platform::Ref<platform::Button> button;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void Register(platform::Registry& registry);

private:
    static std::vector<platform::Ref<BackKeyControl>> live_;
};
