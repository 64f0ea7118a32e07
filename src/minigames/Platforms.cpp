/*
 * Turns ball landings into progress and progress into a single win. The bar's value and the win
 * flag are static, so all platforms add to one total and share one win. A landing only raises the
 * total and widens the bar; the win is noticed later, in Update, by reading the bar's width back.
 * The win screen's buttons then go through leave().
 */
#include "minigames/Platforms.h"

#include "economy/CoinSystem.h"
#include "minigames/BallJump.h"
#include "minigames/GamePlayButtonStatus.h"
#include "minigames/MiniGameExit.h"
#include "minigames/WinCelebration.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/media/ParticleSystem.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/SpriteRenderer.h"
#include "services/AnalyticsReporter.h"

float Platforms::barFloat = 0.f;
bool Platforms::oneTime = false;

// Both tests count: between the landing that fills the bar and the next Update only barFloat tells
// of the win, as oneTime is still false.
bool Platforms::won() { return oneTime || barFloat >= kFullBar; }

void Platforms::Start() {
    // Statics outlive the scene, so a new game must clear what the last one left.
    barFloat = 0.f;
    f = kStep;
    oneTime = false;
}

platform::SpriteRenderer* Platforms::bar() const {
    // The bar is the first child of the camera's first child; a gap anywhere on that path gives
    // null.
    platform::SceneObject* cam = camera.get();
    if (!cam) return nullptr;
    platform::Transform* frame = cam->transform().child(0);
    platform::Transform* fill = frame ? frame->child(0) : nullptr;
    return fill ? fill->gameObject().getComponent<platform::SpriteRenderer>() : nullptr;
}

void Platforms::OnCollisionEnter2D(const platform::Collision2D&) {
    // Later landings on the same platform find i at 1 and add nothing.
    if (i != 0) return;
    BallJump::check = true;
    barFloat += f;
    // Only the width changes: after three landings it is about 1.617 of 5.39.
    if (platform::SpriteRenderer* sprite = bar()) sprite->size = {barFloat, sprite->size.y};
    i += 1;
}

void Platforms::Update() {
    platform::SpriteRenderer* sprite = bar();
    if (!sprite || sprite->size.x < kFullBar) return;
    // Runs every frame once the bar is full, before the oneTime test, so the controls stay hidden.
    hideJumpControls(*this, canvas.get());
    if (oneTime) return;
    platform::Log::info("Single Call");
    // Set before the prize is paid: the other platforms see the same full bar in their own Update
    // and must stop at the test above.
    oneTime = true;
    if (next) next->setActive(true);
    PlayWinParticles(*this, levelWinParticles, "Sounds");
    if (CoinSystem* wallet = CoinSystem::instance.get()) wallet->AddCoins(kWinCoins);
    AnalyticsReporter::EventReport(analyticsScenes::MiniGame, analyticsGameEvents::GameCompleted,
                                   "Mini Game Bomb Completed ");
}

void Platforms::GamePlaySettings() { UnderlyingScene::showGamePlayPanel(engine()); }

void Platforms::leave() {
    // The scene goes at the end of this frame, and every platform still checks the full bar
    // before then: with the win flag cleared that would pay a second time.
    if (platform::Scene* scene = gameObject().scene())
        for (platform::SceneObject* root : scene->roots())
            for (Platforms* platform : root->getComponentsInChildren<Platforms>(true)) platform->setEnabled(false);
    MiniGameExit::leave(engine(), BallJump::kScene);
}

void Platforms::next12() {
    oneTime = false;
    leave();
}

void Platforms::LoadMain() {
    oneTime = false;
    leave();
}

void Platforms::Register(platform::Registry& registry) {
    using P = Platforms;
    registry.component<P>("Platforms")
        .field("camera", &P::camera)
        .field("next", &P::next)
        .field("canvas", &P::canvas)
        .field("levelWinParticles", &P::levelWinParticles)
        .field("f", &P::f)
        .field("i", &P::i)
        .statik("barFloat", &P::barFloat)
        .statik("oneTime", &P::oneTime)
        .method("next12", &P::next12)
        .method("LoadMain", &P::LoadMain)
        .method("GamePlaySettings", &P::GamePlaySettings);
}
