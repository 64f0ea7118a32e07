/*
 * Carries a pair-matching round from touch to result. A touch locks the table and flips the card
 * in two tweens; the end of the flip writes the card's name into the shared list and raises
 * doCheck. StartGamePlay sets isGameStart on one card, whose Update then moves the time bar,
 * compares the pair once doCheck reaches 2 and ends the round. A wrong pair is turned back by a
 * delayed call that reads the same names, so the table is locked meanwhile. The shared state is
 * static and outlives the scene, which is why Start resets it.
 */
#include "minigames/Check.h"

#include "audio/AudioSounds.h"
#include "audio/SoundManager.h"
#include "economy/CoinSystem.h"
#include "minigames/GamePlayButtonStatus.h"
#include "minigames/MiniGameExit.h"
#include "minigames/WinCelebration.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Collider2D.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"
#include "services/AnalyticsReporter.h"
#include "services/MobAdsNetwork.h"

#include <optional>

using platform::Ref;
using platform::SceneObject;

std::vector<std::string> Check::gameobjectsNames = {"", ""};
int Check::doCheck = 0;
int Check::numberOfMatches = 0;
float Check::barDecrement = Check::kBarStart;
bool Check::breakk = false;

namespace {
// A matched card has lost its collider for good; one being removed counts as gone.
platform::BoxCollider2D* inPlay(SceneObject* card) {
    if (!card) return nullptr;
    auto* box = card->getComponent<platform::BoxCollider2D>();
    return box && !box->isDestroying() ? box : nullptr;
}

void setOrder(SceneObject& card, int order) {
    if (auto* back = card.getComponent<platform::SpriteRenderer>()) back->sortingOrder = order;
}

// The picture on the card's face: the sprite of its first grandchild.
std::optional<std::string> faceName(SceneObject* card) {
    if (!card) return std::nullopt;
    platform::Transform* holder = card->transform().child(0);
    platform::Transform* face = holder ? holder->child(0) : nullptr;
    auto* sprite = face ? face->gameObject().getComponent<platform::SpriteRenderer>() : nullptr;
    if (!sprite || !sprite->sprite) return std::nullopt;
    return sprite->sprite->name;
}

// Takes a pointer to the clip's member instead of the clip, so AudioSounds is read once its
// instance is known to exist; without either instance the effect is skipped.
void playEffect(AudioSounds::Clip AudioSounds::*clip) {
    if (SoundManager* sounds = SoundManager::instance.get())
        if (AudioSounds* clips = AudioSounds::instance.get()) sounds->PlayEffect(clips->*clip);
}
}  // namespace

void Check::Start() {
    if (popUp) popUp->setActive(true);
    LockTable();
    gameobjectsNames = {"", ""};
    doCheck = 0;
    numberOfMatches = 0;
    barDecrement = kBarStart;
    breakk = false;
}

void Check::StartGamePlay() {
    // Set on this card alone, which makes its Update the referee; cards where it stays false leave
    // Update at once.
    isGameStart = true;
    if (popUp) popUp->setActive(false);
    UnlockTable();
}

void Check::LockTable() {
    for (auto& card : gameobjects)
        if (auto* box = inPlay(card.get())) box->setEnabled(false);
}

void Check::UnlockTable() {
    for (auto& card : gameobjects)
        if (auto* box = inPlay(card.get())) box->setEnabled(true);
}

void Check::OnMouseDown() {
    if (breakk) return;
    // Two cards turned wait for the referee's comparison on the next frame; the unlock at the
    // end of the second flip makes the first card touchable for that one frame, and turning it
    // again would let it be compared with itself.
    if (doCheck >= 2) return;
    playEffect(&AudioSounds::cardflip);
    LockTable();
    // The tweens may end after the card is gone, so their callbacks hold a Ref and test it before
    // touching the card.
    Ref<Check> self(this);
    // Narrowing to zero width hides the change of sorting order; the second tween widens the card
    // again, 0.15 + 0.15 = 0.3 seconds in all.
    platform::tween::scaleX(&gameObject(), 0.f, kHalfFlip).onComplete([self] {
        Check* card = self.get();
        if (!card) return;
        setOrder(card->gameObject(), kOpenOrder);
        platform::tween::scaleX(&card->gameObject(), 1.f, kHalfFlip).onComplete([self] {
            if (Check* opened = self.get()) opened->flipOpenDone();
        });
    });
}

void Check::flipOpenDone() {
    // The unlock covers this card too, so its own collider has to be switched off after the call,
    // not before.
    UnlockTable();
    if (auto* box = inPlay(&gameObject())) box->setEnabled(false);
    // The first card finds doCheck at 0 and fills slot 0; the second fills slot 1 and leaves
    // doCheck at 2, the value Update waits for.
    if (doCheck >= 0 && doCheck < static_cast<int>(gameobjectsNames.size()))
        gameobjectsNames[static_cast<size_t>(doCheck)] = gameObject().name();
    ++doCheck;
}

void Check::Update() {
    if (!isGameStart) return;
    // A fixed amount goes off per Update, not per second: 5.39 / 0.0009 is about 5,989 updates.
    // Without a fillBar the value stands still.
    if (barDecrement >= 0.f && fillBar) {
        barDecrement -= kBarStep;
        fillBar->size.x = barDecrement;
    }
    // Tested before the comparison below, so a seventh pair still waiting when the bar runs out is
    // not counted: numberOfMatches is 6 here and the round fails. Setting breakk also keeps Fail
    // from being booked again on the next frame.
    if (barDecrement <= 0.f && numberOfMatches < kPairs && !breakk) {
        breakk = true;
        invoke("Fail", kFailDelay);
    }
    // Once time is up a flip that was still running may complete a pair, but it no longer
    // counts: the fail popup is already on its way.
    if (breakk) return;
    if (doCheck == 2) comparePair();
    // won clears isGameStart, so the next Update returns early and the coins are paid once.
    if (numberOfMatches == kPairs && !(nextButton && nextButton->activeSelf())) won();
}

void Check::comparePair() {
    // Cleared first, so the same pair is not compared again on the next frame and the next card
    // turned fills slot 0. The names themselves stay in the list for TurnBack.
    doCheck = 0;
    SceneObject* first = findInOwnScene(*this, gameobjectsNames[0]);
    SceneObject* second = findInOwnScene(*this, gameobjectsNames[1]);
    std::optional<std::string> a = faceName(first), b = faceName(second);
    // Both faces must be readable. Comparing the optionals themselves would make two missing
    // pictures equal and score a match.
    if (a && b && *a == *b) {
        platform::Log::info("Match");
        for (SceneObject* card : {first, second})
            if (auto* box = inPlay(card)) engine().destroy(box);
        playEffect(&AudioSounds::matchcard);
        ++numberOfMatches;
        return;
    }
    // With no card touchable while the wrong pair is shown, the names TurnBack will read cannot be
    // overwritten by a new turn.
    LockTable();
    invoke("TurnBack", kWrongPairShown);
}

void Check::TurnBack() {
    for (const std::string& name : gameobjectsNames) {
        SceneObject* found = findInOwnScene(*this, name);
        if (!found) continue;
        Ref<SceneObject> card(found);
        Ref<Check> self(this);
        platform::tween::scaleX(card, 0.f, kHalfFlip).onComplete([card, self] {
            SceneObject* c = card.get();
            if (!c) return;
            // Undoes kOpenOrder at zero width, as the opening flip set it.
            setOrder(*c, kClosedOrder);
            platform::tween::scaleX(card, 1.f, kHalfFlip).onComplete([self] {
                if (Check* referee = self.get()) referee->UnlockTable();
            });
        });
    }
}

void Check::won() {
    isGameStart = false;
    if (nextButton) nextButton->setActive(true);
    PlayWinParticles(*this, winParticles, "Sounds");
    if (CoinSystem* wallet = CoinSystem::instance.get()) wallet->AddCoins(kWinCoins);
    AnalyticsReporter::EventReport(analyticsScenes::MiniGame, analyticsGameEvents::GameCompleted,
                                   "Mini Game CardMatching Completed ");
}

void Check::Fail() {
    // breakk is left set, so touches stay ignored until Start clears it in a fresh round.
    if (failPopup) failPopup->setActive(true);
    AnalyticsReporter::EventReport(analyticsScenes::MiniGame, analyticsGameEvents::GameFailed,
                                   "Mini Game CardMatching Fail");
    if (MobAdsNetwork* ads = MobAdsNetwork::instance.get()) ads->ShowInterstitial();
}

void Check::GamePlaySettings() { UnderlyingScene::showGamePlayPanel(engine()); }

// The card game never pauses the clock, so it leaves the time scale alone.
void Check::play12() { MiniGameExit::leave(engine(), kScene, false); }

void Check::Retry() { MiniGameExit::retry(engine(), kScene, "Mini Game MatchCard Again", false); }

void Check::Register(platform::Registry& registry) {
    using C = Check;
    // Fail and TurnBack are also passed to invoke as strings, so those names and the ones
    // registered here belong together.
    registry.component<C>("Check")
        .field("fillBar", &C::fillBar)
        .field("gameobjects", &C::gameobjects)
        .field("nextButton", &C::nextButton)
        .field("popUp", &C::popUp)
        .field("failPopup", &C::failPopup)
        .field("winParticles", &C::winParticles)
        .field("isGameStart", &C::isGameStart)
        .statik("gameobjectsNames", &C::gameobjectsNames)
        .statik("doCheck", &C::doCheck)
        .statik("numberOfMatches", &C::numberOfMatches)
        .statik("barDecrement", &C::barDecrement)
        .statik("breakk", &C::breakk)
        .method("StartGamePlay", &C::StartGamePlay)
        .method("play12", &C::play12)
        .method("Retry", &C::Retry)
        .method("LockTable", &C::LockTable)
        .method("UnlockTable", &C::UnlockTable)
        .method("TurnBack", &C::TurnBack)
        .method("Fail", &C::Fail)
        .method("GamePlaySettings", &C::GamePlaySettings);
}
