#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <glm/glm.hpp>

#include <functional>

namespace platform {
class Registry;
class Button;
class ParticleSystem;
}  // namespace platform

// A scene's coin popups and the wandering reward-video button.
class RewardedVideoScript : public platform::Behaviour {
public:
    static constexpr int kRewardCoins = 50;

    platform::Ref<platform::SceneObject> videoAdButton;
    float minX = 0.f, maxX = 0.f, minY = 0.f, maxY = 0.f;
    float speed = 1.f;
    platform::Ref<platform::SceneObject> NoInternetPopUp;
    platform::Ref<platform::SceneObject> RewardedVideoNotAvailablePopUp;
    platform::Ref<platform::SceneObject> notEnoughCoinsPopup;
    platform::Ref<platform::SceneObject> purchaseConfirmationPopup;
    platform::Ref<platform::SceneObject> videoAdPopUp;
    platform::Ref<platform::SceneObject> hintPopup;
    platform::Ref<platform::SceneObject> levelUnlockPopup;
    // The object of the scene's mini-game carousel; opened through its ActivatePanel.
    platform::Ref<platform::SceneObject> gameSelection;
    platform::Ref<platform::Button> purchaseCoinButton;
    platform::Ref<platform::ParticleSystem> starParticlesUnlocking;

    glm::vec3 currentPosition{0.f};
    glm::vec3 newPosition{0.f};
    bool stop = false;

    static platform::Ref<RewardedVideoScript> instance;

    void Start() override;
    void Update() override;

    void VideoAdButtonPressed();
    void YesPressed();
    void ShowRewardedAd();
    void NoPressed();
    void RewardSuccessfull();
    void RewardFailed();
    void OkButtonPressedForRewardedVideoNotAvailable();
    void OKButtonPressedForNoInternet();
    void ActivateNotEnoughPopup();
    void ActivatePurchasePopup();
    // Opens the purchase popup with its confirm button doing `onConfirm` alone, so a confirm
    // never also pays for an item offered earlier.
    void OfferPurchase(std::function<void()> onConfirm);
    // A paid item: the popup closes and the unlock stars burst at the item.
    void PurchaseMade(const glm::vec3& at);
    // Opens the purchase popup, the confirm calling `buyer.MakePurchase()`; the buyer is held
    // weakly, so a confirm after it is destroyed does nothing.
    template <class Buyer>
    void OfferPurchaseTo(Buyer& buyer) {
        OfferPurchase([self = platform::Ref<Buyer>(&buyer)] {
            if (Buyer* live = self.get()) live->MakePurchase();
        });
    }
    void OpenMiniGameSelection();
    void DragStatus(bool state);
    void GetNewPosition();

    static void Register(platform::Registry& registry);
};
