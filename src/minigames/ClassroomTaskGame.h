#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <string>
#include <vector>

namespace platform {
class Registry;
class ParticleSystem;
}  // namespace platform

class ClassRoom;

// Runs one of the classroom's tasks (find the difference, or the matching board) as a mini game
// loaded over another scene: instructions with a play button, the board played with the
// classroom's own components, then a win that pays once or, on a board left with a wrong line,
// a try-again panel. Next and home go back to the scene underneath; Retry starts afresh.
class ClassroomTaskGame : public platform::Behaviour {
public:
    static constexpr int kWinCoins = 50;

    // The classroom component that plays the task; its `next` shows when the task is done.
    platform::Ref<ClassRoom> board;
    platform::Ref<platform::SceneObject> popUp;
    platform::Ref<platform::SceneObject> winPanel;
    // Optional: without it a finished board is always a win.
    platform::Ref<platform::SceneObject> failPanel;
    std::vector<platform::Ref<platform::ParticleSystem>> winParticles;
    // One shown per difference found, so a child who cannot count sees how far they are.
    std::vector<platform::Ref<platform::SceneObject>> foundMarks;
    // Seconds between the last find and the panel, so the child sees the last mark land.
    float winDelay = 1.f;

    // Play was pressed.
    bool playing = false;
    // The task is finished and judged (a win or a try-again).
    bool over = false;
    bool won = false;

    void Start() override;
    void Update() override;

    void StartGamePlay();
    void Next();
    void LoadMain();
    void Retry();

    static void Register(platform::Registry& registry);

private:
    // Judges the finished board: every mark a tick is a win.
    void Finish();
    void Won();
    void Failed();
    // Shows the gameplay panel of the scene under the game again.
    void GamePlaySettings();
    void leave();
    bool allMarksRight() const;
    std::string sceneName() const;
};
