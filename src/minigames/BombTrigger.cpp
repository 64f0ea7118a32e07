/*
 * Plays out a bomb's blast in two steps. The touch removes whatever hit the bomb and shows the
 * explosion in place of the sprite; Exploded follows after kFailDelay, removes the bomb and fails
 * the BallJump game. Both steps ask Platforms::won(), because the win can come between them.
 */
#include "minigames/BombTrigger.h"

#include "audio/AudioSounds.h"
#include "audio/SoundManager.h"
#include "minigames/BallJump.h"
#include "minigames/Platforms.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider2D.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/SpriteRenderer.h"
#include "services/AnalyticsReporter.h"
#include "services/MobAdsNetwork.h"

namespace {
// Prefers the game in the bomb's own scene, so the right fail panel opens if several are loaded.
// The inner loop returns on its first hit; the engine-wide search is the fallback.
BallJump* gameOf(const platform::Component& self) {
    if (platform::Scene* scene = self.gameObject().scene())
        for (platform::SceneObject* root : scene->roots())
            for (BallJump* game : root->getComponentsInChildren<BallJump>(true)) return game;
    return self.engine().findObjectOfType<BallJump>();
}
}  // namespace

void BombTrigger::OnTriggerEnter2D(platform::Collider2D* other) {
    // A won game is not failed by a bomb the ball still touches.
    if (Platforms::won()) return;
    if (SoundManager* sounds = SoundManager::instance.get())
        if (AudioSounds* clips = AudioSounds::instance.get()) sounds->PlayEffect(clips->blast);
    hideJumpControls(*this, nullptr);
    if (other) engine().destroy(&other->gameObject());
    if (platform::Transform* explosion = transform().child(0)) explosion->gameObject().setActive(true);
    // Only the sprite is switched off. The explosion is the bomb's child and Exploded is still due
    // on this component, so the object has to last until then.
    if (auto* sprite = getComponent<platform::SpriteRenderer>()) sprite->setEnabled(false);
    invoke("Exploded", kFailDelay);
}

void BombTrigger::Exploded() {
    // Comes before the win test so that a spent bomb goes either way. The lines below still use
    // this component and so rely on destroy not freeing it at once.
    engine().destroy(&gameObject());
    if (Platforms::won()) return;
    engine().time().timeScale = 0.f;
    if (BallJump* game = gameOf(*this))
        if (platform::SceneObject* panel = game->failPanel.get()) panel->setActive(true);
    AnalyticsReporter::EventReport(analyticsScenes::MiniGame, analyticsGameEvents::GameFailed, "Mini Game Bomb Fail");
    if (MobAdsNetwork* ads = MobAdsNetwork::instance.get()) ads->ShowInterstitial();
    platform::Log::error("Fail intersitial");
}

void BombTrigger::Register(platform::Registry& registry) {
    registry.component<BombTrigger>("BombTrigger").method("Exploded", &BombTrigger::Exploded);
}
