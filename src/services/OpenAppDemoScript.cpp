/*
 * Forwards a scene object's start and its show request to the one AppOpenAdManager, and registers
 * the show request under its name.
 */
#include "services/OpenAppDemoScript.h"

#include "platform/registry/schema/Schema.h"
#include "services/AppOpenAdManager.h"

void OpenAppDemoScript::Start() { AppOpenAdManager::Instance().LoadAd(); }

void OpenAppDemoScript::ShowOpenAppAd() { AppOpenAdManager::Instance().ShowAdIfAvailable(); }

void OpenAppDemoScript::Register(platform::Registry& registry) {
    registry.component<OpenAppDemoScript>("OpenAppDemoScript")
        .method("ShowOpenAppAd", &OpenAppDemoScript::ShowOpenAppAd);
}
