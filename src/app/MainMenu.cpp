/*
 * Runs the hub screen: it opens and closes the panels, unlocks level buttons from stored
 * preferences, answers the back key and asks the ad service for a banner. Start applies the saved
 * unlocks and can jump straight to level selection when the static activateSelection was set
 * beforehand. After that, button handlers and Update switch the panels, with the static
 * isPanelActive deciding whether a back press closes something or opens the exit popup. Selection
 * animations are resumed after a delay and paused again on closing. Scene references may be empty,
 * so handlers test them before use.
 */
#include "app/MainMenu.h"

#include "app/TweenMoveHelper.h"
#include "minigames/MiniGameSelection.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/registry/schema/Schema.h"
#include "platform/store/PreferenceStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "services/MobAdsNetwork.h"

using platform::Prefs;
using platform::Ref;
using platform::SceneObject;

// These statics belong to the class, not to one menu object, so their values outlive a scene
// change; Start has to reset or consume the ones it depends on.
int MainMenu::selectedAge = 0;
bool MainMenu::isPanelActive = false;
bool MainMenu::activateSelection = false;

namespace {
// Level button index to the key that opens it.
const char* const kUnlockKeys[4] = {"Unlock_Drawing", "Unlock_Kitchen", "Unlock_Lab", "Unlock_BasketBall"};
}  // namespace

// Enabling the helper is what lets its entrance tween begin, as TweenMoveHelper plays it from
// Start. An empty reference or an object without the helper is passed over.
void MainMenu::enableMoveHelper(const Ref<SceneObject>& object) {
    if (!object) return;
    if (auto* helper = object->getComponent<TweenMoveHelper>()) helper->setEnabled(true);
}

void MainMenu::Start() {
    auto& device = engine().get<platform::Device>();
    device.setMultiTouchEnabled(false);
    device.setNeverSleep(true);
    // A value left true by an earlier menu would make the first back press close panels instead of
    // opening the exit popup.
    isPanelActive = false;
    enableMoveHelper(Charcter);
    enableMoveHelper(Btn);
    UnlockSceneStatus();
    // A one-shot request: the flag is cleared before the panel opens, so the next visit to the
    // menu starts on the main panel unless it is set again.
    if (activateSelection) {
        activateSelection = false;
        PlayBtnClicked();
    }
    MobAdsNetwork* ads = MobAdsNetwork::instance.get();
    if (!ads) {
        platform::Log::warning("MainMenu: no ad manager in this run; banner skipped");
        // This return leaves Start, so setup that must also happen without an ad manager has to
        // stand above it.
        return;
    }
    // A banner is requested here only when the ads are already initialized; otherwise this call
    // just begins initialization.
    if (ads->initialized)
        showBanner();
    else
        ads->InitializeAds();
}

void MainMenu::UnlockSceneStatus() {
    // The bound 4 must match the size of kUnlockKeys. Only a stored 1 unlocks: with "Unlock_Lab"
    // at 1, i is 2 and scenesBtns[2] opens. Other values leave the button as the scene set it.
    for (int i = 0; i < 4; ++i)
        if (Prefs::GetInt(kUnlockKeys[i]) == 1) UnlockScene(i);
}

void MainMenu::UnlockScene(int ind) {
    // The button list is filled from scene data and may be shorter than the key table; an index
    // past its end is ignored.
    if (ind < 0 || ind >= static_cast<int>(scenesBtns.size())) return;
    platform::Button* button = scenesBtns[static_cast<size_t>(ind)].get();
    if (!button) return;
    button->interactable = true;
    if (platform::Transform* lock = button->transform().child(0)) lock->gameObject().setActive(false);
}

void MainMenu::PlayBtnClicked() {
    if (mainPanel) mainPanel->setActive(false);
    if (selectionPanel) selectionPanel->setActive(true);
    isPanelActive = true;
    // The panel can be closed again within these 1.1 seconds, which is why
    // ActivateSelectionAnimation first checks that it is still showing.
    invoke("ActivateSelectionAnimation", 1.1f);
}

void MainMenu::ActivateSelectionAnimation() {
    if (!selectionPanel || !selectionPanel->activeInHierarchy()) return;
    platform::Transform* row = selectionPanel->transform().child(0);
    if (!row) return;
    for (platform::Transform* child : row->children())
        if (platform::tween::isTweening(&child->gameObject())) platform::tween::play(&child->gameObject());
}

void MainMenu::DisaleSelectionPanel() {
    if (!selectionPanel) return;
    // Hiding the panel does not stop the work below: the row is reached through the transform, so
    // its tweens are still paused and its rotations reset.
    selectionPanel->setActive(false);
    platform::Transform* row = selectionPanel->transform().child(0);
    if (!row) return;
    for (platform::Transform* child : row->children()) {
        if (platform::tween::isTweening(&child->gameObject())) platform::tween::pause(&child->gameObject());
        // glm takes w first, so this is the identity rotation; a child paused mid-swing is upright
        // when the panel next opens.
        child->setLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    }
}

void MainMenu::showBanner() {
    platform::Log::info("DisplayBanner");
    // The instance is fetched anew because Yes gets here through a delayed call, by which time the
    // ad manager may be gone.
    if (MobAdsNetwork* ads = MobAdsNetwork::instance.get()) ads->ShowBanner();
}

void MainMenu::Update() {
    // A mini game over the menu takes the back key itself; the menu's popups would open
    // unseen under it.
    if (platform::Input::backKeyDown() && !isMiniGameActive && !MiniGameSelection::miniGameLoaded(engine())) {
        // The first back press opens the exit popup and sets the flag; a second one finds it set
        // and closes the popup through DisactivePanel.
        if (isPanelActive) {
            DisactivePanel();
        } else {
            if (exitPopup) exitPopup->setActive(true);
            isPanelActive = true;
        }
    }
    // A fixed turn per rendered frame, not scaled by frame time.
    if (clockNeedle) clockNeedle->transform().rotate({0.f, 0.f, speed});
}

void MainMenu::DisactivePanel() {
    // This test must come before DisaleSelectionPanel, which hides the panel; run afterwards, it
    // would fail and the main panel would stay hidden.
    if (selectionPanel && selectionPanel->activeInHierarchy() && mainPanel) mainPanel->setActive(true);
    if (exitPopup) exitPopup->setActive(false);
    if (policyPanel) policyPanel->setActive(false);
    DisaleSelectionPanel();
    isPanelActive = false;
}

void MainMenu::Yes() {
    isPanelActive = false;
    if (policyPanel) policyPanel->setActive(false);
    enableMoveHelper(Charcter);
    enableMoveHelper(Btn);
    // The delay gives the entrance movements enabled above time to run before the banner is
    // requested.
    invoke("showBanner", 1.1f);
}

void MainMenu::OpenPolicyLink() {
    if (privacyPolicyHost.empty()) {
        platform::Log::warning("MainMenu: privacyPolicyHost is not set; the privacy page cannot open");
        return;
    }
    // The scheme and the page path are added here, so privacyPolicyHost must hold the bare host
    // without either.
    engine().get<platform::Device>().openURL("https://" + privacyPolicyHost + "/privacy-policy.html");
}

void MainMenu::ExitBtnClicked() { engine().get<platform::Device>().quit(); }

void MainMenu::Register(platform::Registry& registry) {
    registry.component<MainMenu>("MainMenu")
        .field("mainPanel", &MainMenu::mainPanel)
        .field("selectionPanel", &MainMenu::selectionPanel)
        .field("exitPopup", &MainMenu::exitPopup)
        .field("policyPanel", &MainMenu::policyPanel)
        .field("Charcter", &MainMenu::Charcter)
        .field("Btn", &MainMenu::Btn)
        .field("clockNeedle", &MainMenu::clockNeedle)
        .field("speed", &MainMenu::speed)
        .field("scenesBtns", &MainMenu::scenesBtns)
        .field("isMiniGameActive", &MainMenu::isMiniGameActive)
        .field("privacyPolicyHost", &MainMenu::privacyPolicyHost)
        .statik("selectedAge", &MainMenu::selectedAge)
        .statik("isPanelActive", &MainMenu::isPanelActive)
        .statik("activateSelection", &MainMenu::activateSelection)
        .method("PlayBtnClicked", &MainMenu::PlayBtnClicked)
        .method("Yes", &MainMenu::Yes)
        .method("OpenPolicyLink", &MainMenu::OpenPolicyLink)
        .method("DisactivePanel", &MainMenu::DisactivePanel)
        .method("ExitBtnClicked", &MainMenu::ExitBtnClicked)
        .method("showBanner", &MainMenu::showBanner)
        .method("DisaleSelectionPanel", &MainMenu::DisaleSelectionPanel)
        .method("ActivateSelectionAnimation", &MainMenu::ActivateSelectionAnimation)
        .method("UnlockSceneStatus", &MainMenu::UnlockSceneStatus)
        .method("UnlockScene", &MainMenu::UnlockScene);
}
