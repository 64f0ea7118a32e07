/*
 * Waits for delay seconds after the scene starts and then loads nextScene by name; an empty name
 * is logged as an error and the splash stays up.
 */
#include "app/SplashScreen.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/registry/schema/Schema.h"

void SplashScreen::Start() { invoke("Continue", delay); }

void SplashScreen::Continue() {
    if (nextScene.empty()) {
        platform::Log::error("SplashScreen: nextScene is empty; staying on the first scene");
        return;
    }
    engine().loadScene(nextScene);
}

void SplashScreen::Register(platform::Registry& registry) {
    registry.component<SplashScreen>("SplashScreen")
        .field("nextScene", &SplashScreen::nextScene)
        .field("delay", &SplashScreen::delay)
        .method("Continue", &SplashScreen::Continue);
}
