/*
 * Forwards each request to the current MobAdsNetwork instance. The instance is looked up on every
 * call instead of being kept, and when there is none the request is dropped silently.
 */
#include "services/AdControls.h"

#include "platform/registry/schema/Schema.h"
#include "services/MobAdsNetwork.h"

void AdControls::ShowRewardedInterstitialAd() {
    if (MobAdsNetwork* ads = MobAdsNetwork::instance.get()) ads->ShowRewardedInterstitialAd();
}

void AdControls::ShowNativeAd() {
    if (MobAdsNetwork* ads = MobAdsNetwork::instance.get()) ads->ShowNativeAd();
}

void AdControls::HideNativeAd() {
    if (MobAdsNetwork* ads = MobAdsNetwork::instance.get()) ads->HideNativeAd();
}

void AdControls::RateUs() {
    if (MobAdsNetwork* ads = MobAdsNetwork::instance.get()) ads->RateUs();
}

// HideNativeAd checks for the instance itself, so this does nothing if the manager is already
// gone.
void AdControls::OnDisable() { HideNativeAd(); }

void AdControls::Register(platform::Registry& registry) {
    using A = AdControls;
    registry.component<A>("AdControls")
        .method("ShowRewardedInterstitialAd", &A::ShowRewardedInterstitialAd)
        .method("ShowNativeAd", &A::ShowNativeAd)
        .method("HideNativeAd", &A::HideNativeAd)
        .method("RateUs", &A::RateUs);
}
