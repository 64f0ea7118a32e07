#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

namespace platform {
class Registry;
class Engine;
}  // namespace platform

// Names the panel of gameplay buttons of the scene a mini game is played over. It belongs on an
// object that stays active, so lookups find it while the panel is hidden.
class GamePlayButtonStatus : public platform::Behaviour {
public:
    platform::Ref<platform::SceneObject> buttonPanel;

    static void Register(platform::Registry& registry);
};

// What a mini game changes in the scene under it. Both take the first GamePlayButtonStatus
// among the loaded scenes and do nothing without one.
namespace UnderlyingScene {
// Hides the gameplay button panel, as a chosen mini game comes up.
void hideGamePlayPanel(platform::Engine& engine);
// Shows the gameplay button panel again, and the wandering video button that stayed hidden
// while the game was up, as a mini game is left.
void showGamePlayPanel(platform::Engine& engine);
}  // namespace UnderlyingScene
