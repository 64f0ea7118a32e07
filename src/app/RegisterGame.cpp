#include "app/RegisterGame.h"

#include "app/LoadScene.h"
#include "app/LoadingScreen.h"
#include "app/MainMenu.h"
#include "app/ScreenFader.h"
#include "app/SplashScreen.h"
#include "app/TweenHelperBase.h"
#include "app/TweenMoveHelper.h"
#include "app/TweenRotateHelper.h"
#include "app/TweenScaleHelper.h"
#include "audio/SoundManager_Own.h"
#include "economy/CoinSystem.h"
#include "economy/RewardedVideoScript.h"
#include "platform/registry/schema/Schema.h"
#include "presentation/CollisionScript.h"
#include "presentation/Drag.h"
#include "services/MobAdsNetwork.h"
#include "services/CustumAnalytics.h"
#include "services/PrivacyPolicy.h"
#include "services/ReportEvents.h"

void registerGameComponents(platform::Registry& registry) {
    LoadScene::Register(registry);
    LoadingScreen::Register(registry);
    MainMenu::Register(registry);
    ScreenFader::Register(registry);
    SplashScreen::Register(registry);
    TweenHelperBase::RegisterBase(registry);
    TweenMoveHelper::Register(registry);
    TweenRotateHelper::Register(registry);
    TweenScaleHelper::Register(registry);
    MobAdsNetwork::Register(registry);
    PrivacyPolicy::Register(registry);
    SoundManager_Own::Register(registry);
    CoinSystem::Register(registry);
    RewardedVideoScript::Register(registry);
    CustumAnalytics::Register(registry);
    ReportEvents::Register(registry);
    Drag::Register(registry);
    CollisionScript::Register(registry);
}
