/*
 * Runs the loading scene as a chain of timed steps: OnEnable starts the first half of the bar, its
 * completion offers the ad and starts the second half, and that completion picks the target and
 * loads it. Each step continues through a tween callback when the bar exists, or through a delayed
 * call by name when it does not, so both routes take about 2 + 2 = 4 seconds.
 */
#include "app/LoadingScreen.h"

#include "app/LoadScene.h"
#include "app/SceneCatalog.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/registry/schema/Schema.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/MobAdsNetwork.h"

int LoadingScreen::_sceneIndex = 0;

namespace {
constexpr float kHalfSeconds = 2.f;
}

void LoadingScreen::OnEnable() {
    bool online = engine().get<platform::Device>().isReachable();
    if (platform::Text* text = loadingText.get()) text->text = online ? "Loading Ad ..." : "Loading ...";
    platform::Image* bar = fillBar.get();
    if (!bar) {
        // Without a bar the flow still has to reach its target.
        invoke("FirstHalfDone", kHalfSeconds);
        return;
    }
    // The callback runs seconds later, so it holds a checked Ref instead of a bare this and does
    // nothing if the component is gone.
    platform::Ref<LoadingScreen> self(this);
    platform::tween::fillAmount(bar, 0.5f, kHalfSeconds).ease(platform::Ease::Linear).onComplete([self] {
        if (self) self->firstHalfDone();
    });
}

void LoadingScreen::firstHalfDone() {
    if (MobAdsNetwork* ads = MobAdsNetwork::instance.get()) ads->ShowInterstitial();
    platform::Image* bar = fillBar.get();
    if (!bar) {
        invoke("SecondHalfDone", kHalfSeconds);
        return;
    }
    platform::Ref<LoadingScreen> self(this);
    platform::tween::fillAmount(bar, 1.f, kHalfSeconds).ease(platform::Ease::Linear).onComplete([self] {
        if (self) self->secondHalfDone();
    });
}

void LoadingScreen::secondHalfDone() {
    // Index 0 means no target was chosen in this run; the menu is the safe place to go.
    int index = _sceneIndex == 0 ? 1 : _sceneIndex;
    std::string target = SceneCatalog::sceneForLoadingIndex(index);
    // An index without a scene leaves the earlier _sceneName in place; if that is empty too,
    // LoadRequireScene goes to the main menu.
    if (!target.empty()) LoadScene::_sceneName = target;
    if (MobAdsNetwork* ads = MobAdsNetwork::instance.get()) {
        if (index == 1)
            ads->ShowBanner();
        else
            ads->HideBanner();
    }
    LoadScene::LoadRequireScene();
}

void LoadingScreen::Register(platform::Registry& registry) {
    // The two method names must match the strings passed to invoke, which the route without a bar
    // depends on.
    registry.component<LoadingScreen>("LoadingScreen")
        .field("fillBar", &LoadingScreen::fillBar)
        .field("loadingText", &LoadingScreen::loadingText)
        .statik("_sceneIndex", &LoadingScreen::_sceneIndex)
        .method("FirstHalfDone", &LoadingScreen::firstHalfDone)
        .method("SecondHalfDone", &LoadingScreen::secondHalfDone);
}
