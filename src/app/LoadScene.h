#pragma once

#include "platform/core/Object.h"

#include <string>

namespace platform {
class Registry;
}

// Loader operations any scene object can carry; every change between the menu and the levels
// goes through the loading screen with a chosen index.
class LoadScene : public platform::Behaviour {
public:
    // The scene the loading screen loads next; kept for the whole run, never stored.
    static std::string _sceneName;

    void LoadingScreenActivate(int ind);
    void LoadMainMenuSelection();
    void LoadMain();
    void LoadDesireScene(std::string nameScene);
    static void LoadRequireScene();

    static void Register(platform::Registry& registry);

private:
    platform::Routine loadMainRoutine();
};
