#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <string>
#include <vector>

namespace platform {
class Registry;
class Button;
}  // namespace platform

// The hub: main panel, level selection with its locks, exit popup and privacy panel.
class MainMenu : public platform::Behaviour {
public:
    platform::Ref<platform::SceneObject> mainPanel;
    platform::Ref<platform::SceneObject> selectionPanel;
    platform::Ref<platform::SceneObject> exitPopup;
    platform::Ref<platform::SceneObject> policyPanel;
    platform::Ref<platform::SceneObject> Charcter;
    platform::Ref<platform::SceneObject> Btn;
    platform::Ref<platform::SceneObject> clockNeedle;
    float speed = 1.f;
    // [0] drawing, [1] kitchen, [2] lab, [3] basketball; each one's first child is its lock.
    std::vector<platform::Ref<platform::Button>> scenesBtns;
    bool isMiniGameActive = false;
    // Where the privacy page lives; configuration, not code.
    std::string privacyPolicyHost;

    static int selectedAge;
    static bool isPanelActive;
    static bool activateSelection;

    void Start() override;
    void Update() override;

    void PlayBtnClicked();
    void Yes();
    void OpenPolicyLink();
    void DisactivePanel();
    void ExitBtnClicked();

    void showBanner();
    void DisaleSelectionPanel();
    void ActivateSelectionAnimation();
    void UnlockSceneStatus();
    void UnlockScene(int ind);

    static void Register(platform::Registry& registry);

private:
    void enableMoveHelper(const platform::Ref<platform::SceneObject>& object);
};
