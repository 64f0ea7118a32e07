#include "minigames/BowlCheck.h"

#include "economy/CoinSystem.h"
#include "minigames/GamePlayButtonStatus.h"
#include "minigames/GenerateBowls.h"
#include "minigames/MiniGameExit.h"
#include "minigames/WinCelebration.h"
#include "platform/core/Engine.h"
#include "platform/media/Animator.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Physics2D.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/SpriteRenderer.h"
#include "services/AnalyticsReporter.h"

using platform::SceneObject;

float BowlCheck::barIncerement = 0.f;
bool BowlCheck::oneTime = false;

namespace {
platform::SpriteRenderer* barFill(const platform::Component& self) {
    SceneObject* bar = findInOwnScene(self, "BarEmpty");
    platform::Transform* fill = bar ? bar->transform().child(0) : nullptr;
    return fill ? fill->gameObject().getComponent<platform::SpriteRenderer>() : nullptr;
}

// The belt set of this game's scene, else the first one loaded.
GenerateBowls* beltsOf(const platform::Component& self) {
    GenerateBowls* first = nullptr;
    for (GenerateBowls* belts : self.engine().findObjectsOfType<GenerateBowls>()) {
        if (belts->gameObject().scene() == self.gameObject().scene()) return belts;
        if (!first) first = belts;
    }
    return first;
}
}  // namespace

void BowlCheck::Start() {
    barIncerement = 0.f;
    // A game left some other way than its own buttons must still be winnable next time.
    oneTime = false;
}

void BowlCheck::OnCollisionEnter2D(const platform::Collision2D& collision) {
    SceneObject* ball = collision.gameObject;
    if (!ball) return;
    if (ball->name().find(gameObject().name()) != std::string::npos) {
        platform::SpriteRenderer* fill = barFill(*this);
        barIncerement = (fill ? fill->size.y : 0.f) + kStep;
        // Renamed so that a bounce into a second bowl of its colour does not count again.
        ball->setName("Tobrin Done");
        // In double precision the float nearest 5.39 lies below 5.39, so the full bar is drawn.
        const double height = barIncerement;
        if (height >= 0.0 && height < 5.39 && fill) fill->size = {kBarWidth, barIncerement};
    }
    if (barIncerement >= kBarLength && !oneTime) Won();
}

void BowlCheck::Won() {
    oneTime = true;
    if (next) next->setActive(true);
    if (GenerateBowls* belts = beltsOf(*this))
        if (auto* animator = belts->getComponent<platform::Animator>()) animator->setEnabled(false);
    // The bowl game celebrates with whatever effects it has, even without the first.
    PlayWinParticles(*this, levelWinParticles, "Sounds", false);
    if (CoinSystem* wallet = CoinSystem::instance.get()) wallet->AddCoins(kWinCoins);
    AnalyticsReporter::EventReport(analyticsScenes::MiniGame, analyticsGameEvents::GameCompleted,
                                   "Mini Game Bowl Completed ");
}

void BowlCheck::GamePlaySettings() { UnderlyingScene::showGamePlayPanel(engine()); }

void BowlCheck::leave() {
    oneTime = false;
    MiniGameExit::leave(engine(), kScene);
}

void BowlCheck::next12() { leave(); }
void BowlCheck::LoadMain() { leave(); }

void BowlCheck::Retry() {
    oneTime = false;
    MiniGameExit::retry(engine(), kScene, "Mini Game Bowl Again");
}

void BowlCheck::Register(platform::Registry& registry) {
    using B = BowlCheck;
    registry.component<B>("BowlCheck")
        .field("next", &B::next)
        .field("levelWinParticles", &B::levelWinParticles)
        .statik("barIncerement", &B::barIncerement)
        .statik("oneTime", &B::oneTime)
        .method("next12", &B::next12)
        .method("LoadMain", &B::LoadMain)
        .method("Retry", &B::Retry)
        .method("GamePlaySettings", &B::GamePlaySettings);
}
