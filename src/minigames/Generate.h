#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

namespace platform {
class Registry;
}

// The burger game's spawner: one ingredient a second from the top of the screen, once the
// instructions popup's play button is pressed, until the game is over.
class Generate : public platform::Behaviour {
public:
    static constexpr float kMinX = 22.f;
    static constexpr float kMaxX = 27.5f;
    static constexpr float kSpawnHeight = 4.f;
    static constexpr float kInterval = 1.f;

    platform::Ref<platform::SceneObject> cheese, cucumber, leaf, patty, top;
    int sortingOrder = 0;
    platform::Ref<platform::SceneObject> popUp;

    void Start() override;

    void StartGamePlay();
    // Drops one piece and schedules the next.
    void Spawn();

    static void Register(platform::Registry& registry);
};
