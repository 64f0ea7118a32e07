#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <glm/glm.hpp>

#include <vector>

namespace platform {
class Registry;
class Button;
}  // namespace platform

// The bomb-dodging game's ball and camera: the camera scrolls right a little every frame, two
// buttons give the ball a short or a long jump, and a ball that falls or is left behind by the
// camera brings up the fail panel.
class BallJump : public platform::Behaviour {
public:
    static constexpr const char* kScene = "AvoidBomb";
    static constexpr float kCameraStartX = 24.82f;
    static constexpr float kCameraStopX = 72.69f;
    static constexpr float kLowestPlatform = -1.86f;
    static constexpr float kHighestPlatform = -0.34f;
    static constexpr int kPlatformHeights = 18;
    // How far the ball may be ahead of the camera and still jump.
    static constexpr float kJumpAhead = 1.f;
    static constexpr float kLeftBehind = 5.4f;
    static constexpr float kFallenY = -4.f;
    static constexpr float kFailPanelDelay = 1.f;

    // A jump is allowed: set at scene start and by every first landing, cleared by a jump.
    static bool check;

    platform::Ref<platform::SceneObject> ball;
    float singleJumpX = 0.f, singleJumpY = 0.f;
    float doubleJumpX = 0.f, doubleJumpY = 0.f;
    std::vector<platform::Ref<platform::SceneObject>> platforms;
    platform::Ref<platform::SceneObject> camera;
    float difficultyIncrement = 0.f;
    platform::Ref<platform::SceneObject> popUp;
    platform::Ref<platform::SceneObject> failPanel;
    std::vector<platform::Ref<platform::Button>> jumpBtns;
    bool check1 = true;
    float f = kCameraStartX;
    bool startthegame = false;

    void Start() override;
    void Update() override;

    void StartGamePlay();
    void singleJump();
    void doubleJump();
    void Retry();
    void LoadMain();

    // The fail panel of a fall or of a ball left behind, a second after it happened.
    void ShowFailPanel();

    static void Register(platform::Registry& registry);

private:
    void jump(glm::vec2 velocity);
    // Shows the gameplay panel of the scene under the game again.
    void GamePlaySettings();
    void setJumpButtons(bool interactable);
};

// Hides the jump buttons, the first two children of the game's "Canvas".
void hideJumpControls(platform::Component& self, platform::SceneObject* canvas);
