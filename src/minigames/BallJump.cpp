/*
 * Runs a jumping game in which the camera scrolls right and the ball has to keep up. Start
 * scatters the platforms and shows the opening pop-up; Update does nothing until StartGamePlay
 * sets startthegame. After that, Update scrolls the camera, switches the jump buttons by how far
 * the ball leads, and schedules the fail panel when the ball drops or lags. A jump spends the
 * static check flag, so another press does nothing until the flag is raised again.
 */
#include "minigames/BallJump.h"

#include "audio/AudioSounds.h"
#include "audio/SoundManager.h"
#include "minigames/GamePlayButtonStatus.h"
#include "minigames/MiniGameExit.h"
#include "minigames/Platforms.h"
#include "minigames/WinCelebration.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/registry/schema/Schema.h"
#include "platform/ui/Button.h"
#include "services/AnalyticsReporter.h"

#include <string>

using platform::SceneObject;

bool BallJump::check = false;

// Deactivates the button objects outright, whereas setJumpButtons only changes whether they
// respond. With a null canvas the one in self's own scene is looked up; a missing canvas or child
// is skipped.
void hideJumpControls(platform::Component& self, SceneObject* canvas) {
    if (!canvas) canvas = findInOwnScene(self, "Canvas");
    if (!canvas) return;
    for (int index : {0, 1})
        if (platform::Transform* control = canvas->transform().child(index)) control->gameObject().setActive(false);
}

void BallJump::Start() {
    if (popUp) popUp->setActive(true);
    check = true;
    check1 = true;
    auto& random = engine().random();
    // All 18 heights are drawn even when fewer platforms are listed, so the generator advances by
    // the same number of draws each time. With 12 platforms, the draws for k = 12 to 17 are
    // discarded. Each platform keeps its x.
    for (int k = 0; k < kPlatformHeights; ++k) {
        const float height = random.rangeFloat(kLowestPlatform, kHighestPlatform);
        if (k >= static_cast<int>(platforms.size())) continue;
        if (SceneObject* platform = platforms[static_cast<size_t>(k)].get()) {
            platform::Transform& t = platform->transform();
            t.setPosition({t.position().x, height, 0.f});
        }
    }
}

void BallJump::StartGamePlay() {
    if (popUp) popUp->setActive(false);
    startthegame = true;
    setJumpButtons(true);
}

void BallJump::setJumpButtons(bool interactable) {
    for (auto& button : jumpBtns)
        if (platform::Button* b = button.get()) b->interactable = interactable;
}

void BallJump::jump(glm::vec2 velocity) {
    if (!check) return;
    if (SoundManager* sounds = SoundManager::instance.get())
        if (AudioSounds* clips = AudioSounds::instance.get()) sounds->PlayEffect(clips->jump);
    // Cleared before the ball is looked up, so an accepted press spends the jump even if there is
    // no body to move. The velocity then replaces the ball's current one rather than adding to it,
    // so earlier motion does not change the jump's strength.
    check = false;
    if (SceneObject* b = ball.get())
        if (auto* body = b->getComponent<platform::Rigidbody2D>()) body->velocity = velocity;
}

void BallJump::singleJump() { jump({singleJumpX, singleJumpY}); }
void BallJump::doubleJump() { jump({doubleJumpX, doubleJumpY}); }

void BallJump::Update() {
    if (!startthegame) return;
    SceneObject* cam = camera.get();
    if (check1 && !(failPanel && failPanel->activeSelf())) {
        // Added once per frame with no time factor, so the scroll speed follows the frame rate.
        // With an increment of 0.02, going from 24.82 to 72.69 takes about 2394 frames.
        f += difficultyIncrement;
        if (cam) {
            cam->transform().setPosition({f, cam->transform().position().y, -10.f});
            SceneObject* b = ball.get();
            // With the camera at x 30, a ball at 31.5 locks the buttons and one at 30.8 unlocks
            // them, which keeps the player from running off ahead of the view.
            const bool ahead = b && b->transform().position().x > cam->transform().position().x + kJumpAhead;
            setJumpButtons(!ahead);
        }
    }
    // Once the bar is full the game is won, and nothing may fail it afterwards.
    const bool won = Platforms::won();
    // Only this game's own ball counts: a level under the game may have a ball of its own.
    platform::Scene* own = gameObject().scene();
    SceneObject* named = own ? own->find("ball") : nullptr;
    // With the camera at x 40 the limit is 34.6, so a ball at 34.5 has lost. The buttons vanish at
    // once, while the panel waits for the delay.
    if (!won && named && cam && named->transform().position().x < cam->transform().position().x - kLeftBehind) {
        hideJumpControls(*this, nullptr);
        invoke("ShowFailPanel", kFailPanelDelay);
    }
    if (!won && named && named->transform().position().y <= kFallenY) invoke("ShowFailPanel", kFailPanelDelay);
    // Ends both the scrolling and the button refresh in the block above; the two fail tests keep
    // running.
    if (cam && cam->transform().position().x >= kCameraStopX) check1 = false;
}

// Runs a delay after it was scheduled, so the win is tested again in case the bar filled
// meanwhile. Update may schedule it on many frames in a row; a repeat just sets the same panel
// active.
void BallJump::ShowFailPanel() {
    if (Platforms::won()) return;
    if (failPanel) failPanel->setActive(true);
}

void BallJump::GamePlaySettings() { UnderlyingScene::showGamePlayPanel(engine()); }

void BallJump::LoadMain() { MiniGameExit::leave(engine(), kScene); }

void BallJump::Retry() { MiniGameExit::retry(engine(), kScene, "Mini Game Bomb Again"); }

void BallJump::Register(platform::Registry& registry) {
    using B = BallJump;
    registry.component<B>("BallJump")
        .field("ball", &B::ball)
        .field("singleJumpX", &B::singleJumpX)
        .field("singleJumpY", &B::singleJumpY)
        .field("doubleJumpX", &B::doubleJumpX)
        .field("doubleJumpY", &B::doubleJumpY)
        .field("platforms", &B::platforms)
        .field("camera", &B::camera)
        .field("difficultyIncrement", &B::difficultyIncrement)
        .field("popUp", &B::popUp)
        .field("failPanel", &B::failPanel)
        .field("jumpBtns", &B::jumpBtns)
        .field("check1", &B::check1)
        .field("f", &B::f)
        .field("startthegame", &B::startthegame)
        .statik("check", &B::check)
        .method("StartGamePlay", &B::StartGamePlay)
        .method("singleJump", &B::singleJump)
        .method("doubleJump", &B::doubleJump)
        .method("Retry", &B::Retry)
        .method("LoadMain", &B::LoadMain)
        .method("ShowFailPanel", &B::ShowFailPanel)
        .method("GamePlaySettings", &B::GamePlaySettings)
        .validate([](const B& game, std::vector<platform::ContentProblem>& out) {
            // Start places only the first 18 entries, so a 19th would silently stay at the height
            // it has in the scene.
            if (game.platforms.size() > static_cast<size_t>(kPlatformHeights))
                out.push_back({"platforms", "platforms has " + std::to_string(game.platforms.size()) +
                                                " entries; only " + std::to_string(kPlatformHeights) +
                                                " platform heights are drawn, so list at most that many"});
        });
}
