#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Registry;
class AudioSource;
class AudioClip;
}  // namespace platform

// The carousel of mini-game icons, on the carousel panel; the panel's parent is the root that
// opens and closes it. The icon in the front slot (slot 0) is the only one that can be tapped.
class MiniGameSelection : public platform::Behaviour {
public:
    using Clip = std::shared_ptr<platform::AudioClip>;

    std::vector<platform::Ref<platform::SceneObject>> positions;
    std::vector<platform::Ref<platform::SceneObject>> gamesIcon;
    std::vector<int> currentPos;
    bool iconClicked = false;
    bool tvClicked = false;
    platform::Ref<platform::AudioSource> miniGameAudioSource;
    Clip miniGameMove, miniGameClose, miniGameOpen, miniGameClick;

    void NextBackBtnClicked(bool status);
    void ActivatePanel();
    void ClosePanel();
    void GameIconClicked(int index);
    void LoadSelectedGame(int gameNumber);
    void GamePlaySettings();

    // Whether a scene of the mini-game catalogue is loaded now.
    static bool miniGameLoaded(platform::Engine& engine);

    static void Register(platform::Registry& registry);

private:
    void play(const Clip& clip);
    // The scene a game number starts, or empty when there is none to load.
    std::string sceneFor(int gameNumber) const;
};
