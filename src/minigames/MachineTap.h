#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <vector>

namespace platform {
class Registry;
class Animator;
}  // namespace platform

// One colour button of the bowl game's machine: a tap drops a ball of its colour. The play
// button of the instructions calls StartGamePlay on one of them, which starts the belts.
class MachineTap : public platform::Behaviour {
public:
    static constexpr float kDropX = 96.45f;
    static constexpr float kDropY = 1.55f;
    // At most one ball per this many seconds, whichever button is tapped.
    static constexpr float kDropLock = 0.35f;

    platform::Ref<platform::SceneObject> blue;
    platform::Ref<platform::SceneObject> orange;
    platform::Ref<platform::SceneObject> pink;
    platform::Ref<platform::SceneObject> green;
    platform::Ref<platform::SceneObject> popUp;
    platform::Ref<platform::SceneObject> nextBtn;
    std::vector<platform::Ref<platform::Animator>> beltAnimator;

    void Start() override;
    void OnMouseDown() override;

    void StartGamePlay();
    // Locks or unlocks all four colour buttons of the machine.
    void DisableButtons();
    void EnableButtons();

    static void Register(platform::Registry& registry);

private:
    void setButtons(bool enabled);
};
