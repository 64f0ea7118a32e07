#pragma once

#include "platform/core/Object.h"

namespace platform {
class Registry;
}

// The menu's ad controls reach the ad manager, which lives in another scene, through this
// component. The native ad card is the menu's alone: it goes away whenever the menu does.
class AdControls : public platform::Behaviour {
public:
    void ShowRewardedInterstitialAd();
    void ShowNativeAd();
    void HideNativeAd();
    void RateUs();

    void OnDisable() override;

    static void Register(platform::Registry& registry);
};
