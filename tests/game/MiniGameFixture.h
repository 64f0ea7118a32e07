#pragma once

#include "GameFixture.h"

#include "minigames/MiniGameSelection.h"
#include "platform/store/PreferenceStore.h"

// A mini game loaded over the main menu by the carousel, as a child reaches it; the wallet's
// coins from then on, and an empty transcript and log.
class MiniGameFixture : public GameFixture {
protected:
    // The carousel's game number (1 burger, 3 bowls, 6 cards...). Call through
    // ASSERT_NO_FATAL_FAILURE.
    void startMiniGame(int game) {
        ASSERT_NO_FATAL_FAILURE(reachMainMenu());
        openMiniGame(game);
        coinsBefore = platform::Prefs::GetInt("Coins");
        engine->transcript().clear();
        platform::Log::clear();
    }
    void openMiniGame(int game) {
        carousel()->LoadSelectedGame(game);
        seconds(0.5);
    }
    platform::SceneObject* path(const char* p) { return engine->findPath(p); }
    MiniGameSelection* carousel() { return path("/Canvas/MiniGames/Panel")->getComponent<MiniGameSelection>(); }

    int coinsBefore = 0;
};
