/*
 * Wraps a classroom board in the steps of a mini game. StartGamePlay hides the instructions and
 * has the board draw a page; from then on Update only watches the ClassRoom component, copying its
 * count of found differences onto the marks and waiting for its next object to show. That sets
 * over and books Finish after winDelay, and Finish picks Won or Failed. The component keeps no
 * scene name of its own, so analytics, leaving and retrying use the name of the scene it sits in.
 */
#include "minigames/ClassroomTaskGame.h"

#include "economy/CoinSystem.h"
#include "levels/classroom/ClassRoom.h"
#include "minigames/GamePlayButtonStatus.h"
#include "minigames/MiniGameExit.h"
#include "minigames/WinCelebration.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/media/ParticleSystem.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "services/AnalyticsReporter.h"
#include "services/MobAdsNetwork.h"

using platform::SceneObject;

namespace {
// The matching board's marks carry this tag; a board without marks (the pictures) has no
// wrong answer to judge.
constexpr const char* kMarkTag = "MatchAns";

// Lets the optional panels and marks be unset: an empty reference is passed over.
void setActive(const platform::Ref<SceneObject>& object, bool active) {
    if (SceneObject* o = object.get()) o->setActive(active);
}
}  // namespace

std::string ClassroomTaskGame::sceneName() const {
    platform::Scene* scene = gameObject().scene();
    // An object outside a scene gives an empty name, not a null access.
    return scene ? scene->name() : std::string();
}

void ClassroomTaskGame::Start() {
    playing = false;
    over = false;
    won = false;
    setActive(popUp, true);
    for (const auto& mark : foundMarks) setActive(mark, false);
}

void ClassroomTaskGame::StartGamePlay() {
    // A second press (the play button tapped twice in one frame) must not deal a new picture.
    if (playing) return;
    playing = true;
    setActive(popUp, false);
    // The picture and its differences are drawn as play starts, as the classroom draws them
    // when the task opens.
    if (ClassRoom* room = board.get())
        if (!room->pages.empty()) room->ActiveOnePage();
}

void ClassroomTaskGame::Update() {
    ClassRoom* room = board.get();
    if (!room) return;
    for (size_t i = 0; i < foundMarks.size(); ++i)
        if (SceneObject* mark = foundMarks[i].get())
            if (static_cast<int>(i) < room->correct_diff_count && !mark->activeSelf()) mark->setActive(true);
    if (over || !room->next || !room->next->activeSelf()) return;
    // Set when the board is seen to be done, winDelay seconds before Finish judges it, so that
    // later frames do not book Finish again.
    over = true;
    invoke("Finish", winDelay);
}

bool ClassroomTaskGame::allMarksRight() const {
    const ClassRoom* room = board.get();
    // Right answers are recognised by sprite name; a board with no tick sprite set falls back to
    // the name "tick".
    const std::string tick = room && room->tick ? room->tick->name : std::string("tick");
    // Starts true, so a scene without tagged marks counts as right and one bad mark is enough to
    // turn the result.
    bool right = true;
    platform::Scene* own = gameObject().scene();
    engine().forEachObject([&](SceneObject& o) {
        // The engine walks objects beyond this scene, so marks of another loaded scene are
        // filtered out, as are those already being destroyed.
        if (o.scene() != own || o.isDestroying() || !o.compareTag(kMarkTag)) return;
        const auto* image = o.getComponent<platform::Image>();
        // A hidden mark, or one with no image or sprite, counts as wrong just like a different
        // sprite.
        if (!o.activeSelf() || !image || !image->sprite || image->sprite->name != tick) right = false;
    });
    return right;
}

void ClassroomTaskGame::Finish() {
    // Finish can also be called by its registered name, so a round already won is not paid a
    // second time.
    if (won) return;
    if (allMarksRight() || !failPanel)
        Won();
    else
        Failed();
}

void ClassroomTaskGame::Won() {
    // Set before the payout, since this is the flag Finish tests.
    won = true;
    setActive(winPanel, true);
    PlayWinParticles(*this, winParticles, "Sounds");
    platform::Log::error("Game Completed");
    if (CoinSystem* wallet = CoinSystem::instance.get()) wallet->AddCoins(kWinCoins);
    AnalyticsReporter::EventReport(analyticsScenes::MiniGame, analyticsGameEvents::GameCompleted,
                                   "Mini Game " + sceneName() + " Completed");
}

void ClassroomTaskGame::Failed() {
    // over stays true after a failure, so the board is not judged again; another attempt comes
    // from Retry reloading the scene.
    setActive(failPanel, true);
    AnalyticsReporter::EventReport(analyticsScenes::MiniGame, analyticsGameEvents::GameFailed,
                                   "Mini Game " + sceneName() + " Fail");
    if (MobAdsNetwork* ads = MobAdsNetwork::instance.get()) ads->ShowInterstitial();
}

void ClassroomTaskGame::GamePlaySettings() { UnderlyingScene::showGamePlayPanel(engine()); }

// These boards never pause the clock, so leaving leaves the time scale as it is.
void ClassroomTaskGame::leave() { MiniGameExit::leave(engine(), sceneName(), false); }

void ClassroomTaskGame::Next() { leave(); }
void ClassroomTaskGame::LoadMain() { leave(); }

void ClassroomTaskGame::Retry() {
    // The scene name goes in twice, once to reload and once in the report: a scene called X
    // reports "Mini Game X Again".
    MiniGameExit::retry(engine(), sceneName(), "Mini Game " + sceneName() + " Again", false);
}

void ClassroomTaskGame::Register(platform::Registry& registry) {
    using G = ClassroomTaskGame;
    registry.component<G>("ClassroomTaskGame")
        .field("board", &G::board)
        .field("popUp", &G::popUp)
        .field("winPanel", &G::winPanel)
        .field("failPanel", &G::failPanel)
        .field("winParticles", &G::winParticles)
        .field("foundMarks", &G::foundMarks)
        .field("winDelay", &G::winDelay)
        .member("playing", &G::playing)
        .member("over", &G::over)
        .member("won", &G::won)
        .method("StartGamePlay", &G::StartGamePlay)
        .method("Next", &G::Next)
        .method("LoadMain", &G::LoadMain)
        .method("Retry", &G::Retry)
        .method("Finish", &G::Finish)
        .method("Won", &G::Won)
        .method("Failed", &G::Failed)
        .method("GamePlaySettings", &G::GamePlaySettings);
}
