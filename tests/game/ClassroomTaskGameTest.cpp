/*
 * Plays the find-the-differences and line-matching games from the carousel to their end, and
 * checks panels, coins, reports and what is left of the scene underneath. Each test opens a game
 * with open(), starts it with play(), and then either calls the board's handlers or draws lines
 * with simulated pointer input. The board is a ClassRoom, the same type the classroom lesson uses,
 * so its static counters are shared and several tests check that they are left alone. As the game
 * is loaded on top of another scene, own() and shown() look up objects only in the game's scene.
 */
#include "GameFixture.h"
#include "SceneLayout.h"

#include "app/SceneCatalog.h"
#include "levels/classroom/ClassRoom.h"
#include "levels/classroom/DragAndDrawLine.h"
#include "minigames/ClassroomTaskGame.h"
#include "minigames/MiniGameSelection.h"
#include "platform/input/Input.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Collider2D.h"
#include "platform/registry/loader/MethodBinding.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <string>
#include <vector>

using platform::Prefs;
using platform::SceneObject;

namespace {

// The numbers by which the carousel and SceneCatalog::miniGameScene choose a game.
constexpr int kDifference = 4;
constexpr int kMatching = 5;

// The two classroom tasks as mini games, loaded by the carousel over the main menu (or, where a
// test says so, over the classroom) as a child reaches them.
class ClassroomTaskGameTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(engine->loadSceneNow("0.Splash"));
        // The splash scene moves on to the menu by itself; the wait gives it time to do so.
        seconds(2.5);
        ASSERT_EQ(engine->activeSceneName(), "1.MainMenu");
    }
    // Searched anew on each call, because the carousel belongs to whichever scene is loaded at the
    // moment. The first one found is used, and null means there is none.
    MiniGameSelection* carousel() {
        MiniGameSelection* found = nullptr;
        engine->forEachObject([&](SceneObject& o) {
            if (auto* c = o.getComponent<MiniGameSelection>(); c && !found) found = c;
        });
        return found;
    }
    // Chooses a game in the carousel and waits until it is up, its instructions showing.
    ClassroomTaskGame* open(int game) {
        carousel()->LoadSelectedGame(game);
        seconds(0.5);
        // The coins are read and the transcript cleared only after the game is up, so later counts
        // leave out what loading recorded. The result is null if no game appeared, and callers
        // assert on it.
        game_ = engine->findObjectOfType<ClassroomTaskGame>();
        coinsBefore = Prefs::GetInt("Coins");
        engine->transcript().clear();
        return game_;
    }
    ClassRoom* board() { return game_ ? game_->board.get() : nullptr; }
    // Object paths can be the same in two loaded scenes, so the search is limited to the scene
    // that holds game_. It needs an open game, since game_ is used without a check.
    SceneObject* own(const std::string& path) {
        platform::Scene* scene = game_->gameObject().scene();
        SceneObject* found = nullptr;
        engine->forEachObject([&](SceneObject& o) {
            if (!found && o.scene() == scene && o.path() == path) found = &o;
        });
        return found;
    }
    // A missing object counts as not shown. Only the object's own switch is read, so a hidden
    // parent makes no difference.
    bool shown(const std::string& path) {
        SceneObject* o = own(path);
        return o && o->activeSelf();
    }
    void findAll() {
        // Works on a copy, so the loop does not depend on the board leaving its list unchanged
        // while finds are reported.
        const std::vector<int> differences = board()->generateDifferance;
        for (int k : differences) board()->CorrectDifferacneClicked(k);
    }
    int particlePlays(const std::string& object) {
        int n = 0;
        for (auto& e : engine->transcript().eventsOfType("particle"))
            if (e.value("op", "") == "play" && e.value("object", "") == object) ++n;
        return n;
    }
    // Draws a line from a start of the board to an object with real presses and moves, and
    // lets go there; then waits out the judgement.
    void draw(const std::string& start, const std::string& target) {
        // World positions are turned into screen points with the main camera, so the line passes
        // through the same input path as a finger.
        platform::Camera* cam = platform::Camera::main();
        auto screen = [&](SceneObject* o) { return glm::vec2(cam->worldToScreenPoint(o->transform().position())); };
        SceneObject* from = own(start);
        SceneObject* to = own(target);
        ASSERT_TRUE(from && to) << start << " -> " << target;
        platform::Input& input = engine->get<platform::Input>();
        const glm::vec2 a = screen(from), b = screen(to);
        input.pointerDown(0, a);
        // The press gets frames of its own before the pointer moves, so the board sees it at the
        // start point.
        frames(2);
        // Moves in eighths of the way, a frame each, so the board sees a drag and not a jump. At k
        // = 8 the factor is 1 and the pointer is exactly on the target.
        for (int k = 1; k <= 8; ++k) {
            input.pointerMove(0, a + (b - a) * (k / 8.f));
            frames(1);
        }
        frames(2);
        input.pointerUp(0, b);
        seconds(0.3);
    }
    void play() {
        game_->StartGamePlay();
        frames(1);
    }

    ClassroomTaskGame* game_ = nullptr;
    int coinsBefore = 0;
};

TEST_F(ClassroomTaskGameTest, ThreeFindsWinOncePayingFiftyAfterTheLastMarkShows) {
    ASSERT_NE(open(kDifference), nullptr);
    EXPECT_TRUE(shown("/PopCanvas/PopUp"));
    EXPECT_TRUE(board()->generateDifferance.empty());
    play();
    EXPECT_FALSE(shown("/PopCanvas/PopUp"));
    // The differences are dealt by Play, not by loading: the list was empty before it and now
    // holds three.
    ASSERT_EQ(board()->generateDifferance.size(), 3u);
    const std::vector<int> differences = board()->generateDifferance;
    const int page = board()->activePage;
    // Play pressed again deals no new picture.
    for (int i = 0; i < 5; ++i) game_->StartGamePlay();
    EXPECT_EQ(board()->generateDifferance, differences);
    EXPECT_EQ(board()->activePage, page);

    board()->CorrectDifferacneClicked(differences[0]);
    board()->CorrectDifferacneClicked(differences[1]);
    frames(1);
    EXPECT_TRUE(shown("/GameCanvas/Progress/Slot0/Star"));
    EXPECT_TRUE(shown("/GameCanvas/Progress/Slot1/Star"));
    EXPECT_FALSE(shown("/GameCanvas/Progress/Slot2/Star"));
    // Longer than the delay of a real win, so a win triggered by two finds would be visible by
    // now.
    seconds(2);
    EXPECT_FALSE(shown("/PopCanvas/WinPanel"));

    board()->CorrectDifferacneClicked(differences[2]);
    EXPECT_EQ(particlePlays("Particle_3"), 1);
    // Half a second after the last find there is no panel and no payment; at 1.1 s both are there.
    // The burst, in contrast, plays at once.
    seconds(0.5);
    EXPECT_FALSE(shown("/PopCanvas/WinPanel"));
    EXPECT_EQ(Prefs::GetInt("Coins"), coinsBefore);
    seconds(0.6);
    EXPECT_TRUE(shown("/PopCanvas/WinPanel"));
    EXPECT_TRUE(game_->won);
    EXPECT_EQ(Prefs::GetInt("Coins"), coinsBefore + 50);
    EXPECT_EQ(reports("Mini Game FindDiference Completed"), 1);

    // More taps and a long wait: still one win, and the celebration goes round.
    for (int k : differences) board()->CorrectDifferacneClicked(k);
    // Long enough for the stars to play a second time, while coins and report must stay as they
    // were.
    seconds(10);
    EXPECT_EQ(Prefs::GetInt("Coins"), coinsBefore + 50);
    EXPECT_EQ(reports("Mini Game FindDiference Completed"), 1);
    EXPECT_GE(particlePlays("WinStars1"), 2);
}

// The classroom's counters as at its second visit: a third start would unlock the kitchen.
TEST_F(ClassroomTaskGameTest, TheBoardsLeaveTheClassroomsOwnProgressAlone) {
    // Both games run against the same preset values, which are set again each time round because
    // they are static.
    for (int game : {kDifference, kMatching}) {
        ClassRoom::thinkBubbleCounter = 1;
        ClassRoom::mySelectionCounter = 2;
        ClassRoom::nextTerm = 2;
        platform::Log::clear();
        ASSERT_NE(open(game), nullptr) << game;
        // Starting the board is the risk here, so the game is only opened and left waiting, not
        // played.
        seconds(1.2);
        EXPECT_EQ(ClassRoom::thinkBubbleCounter, 1) << game;
        EXPECT_EQ(ClassRoom::mySelectionCounter, 2) << game;
        EXPECT_EQ(ClassRoom::nextTerm, 2) << game;
        EXPECT_EQ(Prefs::GetInt("Unlock_Kitchen"), 0) << game;
        EXPECT_EQ(count("Unlock Kitchen Scene"), 0) << game;
        // Returns to the menu, so that the second game is opened from the same state as the first.
        game_->LoadMain();
        frames(2);
    }
}

TEST_F(ClassroomTaskGameTest, OverTheClassroomTheGameBurstsAndPaysInItsOwnSceneAndLeavesTheLessonAsItWas) {
    ClassRoom::nextTerm = 1;
    ASSERT_TRUE(engine->loadSceneNow("4.ClassRoom"));
    frames(2);
    ClassRoom* lesson = engine->findObjectOfType<ClassRoom>();
    ASSERT_NE(lesson, nullptr);
    // Puts the lesson's own difference picture on screen before the game opens, so there are two
    // boards of the same type at once.
    lesson->SelectionActivated();
    frames(1);
    ASSERT_TRUE(lesson->differancePanel->activeSelf());
    // Copied now for comparison after the game has closed, when the lesson must still have the
    // same picture with nothing found.
    const std::vector<int> lessonDifferences = lesson->generateDifferance;
    const int visits = ClassRoom::mySelectionCounter;
    auto* lessonBurst =
        engine->findPath("/Canvas/DifferancePanel/Particle_3")->getComponent<platform::ParticleSystem>();

    ASSERT_NE(open(kDifference), nullptr);
    EXPECT_FALSE(engine->findPath("/FrontCanvas/GamePlayButtons")->activeSelf());
    play();
    findAll();
    seconds(1.2);
    EXPECT_TRUE(shown("/PopCanvas/WinPanel"));
    EXPECT_EQ(Prefs::GetInt("Coins"), coinsBefore + 50);
    // Both scenes have an object called Particle_3. A lookup by name across scenes could start the
    // lesson's burst, so each is checked separately.
    EXPECT_FALSE(lessonBurst->isPlaying());
    auto* ownBurst = own("/GameCanvas/Particle_3")->getComponent<platform::ParticleSystem>();
    EXPECT_TRUE(ownBurst->isPlaying());

    game_->Next();
    frames(2);
    EXPECT_EQ(engine->sceneByName("FindDiference"), nullptr);
    EXPECT_EQ(engine->activeSceneName(), "4.ClassRoom");
    // The classroom's buttons were hidden while the game ran, and closing it has to bring them
    // back.
    EXPECT_TRUE(engine->findPath("/FrontCanvas/GamePlayButtons")->activeSelf());
    EXPECT_TRUE(lesson->differancePanel->activeSelf());
    EXPECT_EQ(lesson->generateDifferance, lessonDifferences);
    EXPECT_EQ(lesson->correct_diff_count, 0);
    EXPECT_FALSE(lesson->next->activeSelf());
    EXPECT_EQ(ClassRoom::mySelectionCounter, visits);
    // One step on from the 1 set before the lesson was loaded; the game's board has added nothing.
    EXPECT_EQ(ClassRoom::nextTerm, 2);
}

TEST_F(ClassroomTaskGameTest, EveryLineRightWinsWhileABoardLeftWithCrossesAsksToTryAgain) {
    struct Case {
        const char *bird, *puppy;  // where their lines go
        bool win;
    };
    // The second case swaps the targets of bird and puppy. All four lines get drawn in both, but
    // two of them are wrong.
    for (const Case& c : {Case{"Nest", "Kennel", true}, Case{"Kennel", "Nest", false}}) {
        ASSERT_NE(open(kMatching), nullptr);
        play();
        EXPECT_TRUE(shown("/GameCanvas/Board/Tutorial"));
        draw("/GameCanvas/Board/World/StartBee", "/GameCanvas/Board/World/Hive");
        EXPECT_FALSE(shown("/GameCanvas/Board/Tutorial"));
        draw("/GameCanvas/Board/World/StartFrog", "/GameCanvas/Board/World/Pond");
        draw("/GameCanvas/Board/World/StartBird", std::string("/GameCanvas/Board/World/") + c.bird);
        // Three lines are not enough for a verdict, even if one is already wrong. The board is
        // judged when the fourth is drawn.
        EXPECT_FALSE(shown("/GameCanvas/Solved")) << c.bird;
        draw("/GameCanvas/Board/World/StartPuppy", std::string("/GameCanvas/Board/World/") + c.puppy);
        EXPECT_TRUE(shown("/GameCanvas/Solved")) << c.bird;
        EXPECT_EQ(own("/GameCanvas/Board/Mark1")->getComponent<platform::Image>()->sprite->name,
                  c.win ? "tick" : "cross");
        // The result panel follows the verdict with a delay: neither panel at 0.5 s, exactly one
        // of them at 1.1 s.
        seconds(0.5);
        EXPECT_FALSE(shown("/PopCanvas/WinPanel"));
        EXPECT_FALSE(shown("/PopCanvas/FailPanel"));
        seconds(0.6);
        EXPECT_EQ(shown("/PopCanvas/WinPanel"), c.win) << c.bird;
        EXPECT_EQ(shown("/PopCanvas/FailPanel"), !c.win) << c.bird;
        EXPECT_EQ(Prefs::GetInt("Coins"), coinsBefore + (c.win ? 50 : 0)) << c.bird;
        EXPECT_EQ(reports("Mini Game Match With Drag Completed"), c.win ? 1 : 0) << c.bird;
        EXPECT_EQ(reports("Mini Game Match With Drag Fail"), c.win ? 0 : 1) << c.bird;
        // The interstitial belongs to the failed board only; a win shows none.
        EXPECT_EQ(adEvents("show", "interstitial"), c.win ? 0 : 1) << c.bird;
        seconds(6);
        EXPECT_EQ(Prefs::GetInt("Coins"), coinsBefore + (c.win ? 50 : 0)) << c.bird;
        game_->LoadMain();
        frames(2);
    }
}

TEST_F(ClassroomTaskGameTest, NextAndHomeShowTheMenuAgainAndUnloadOnlyTheGameWhileRetryStartsItAfresh) {
    enum Way { Next, Home, Retry };
    for (int game : {kDifference, kMatching}) {
        // The same name is used for the scene and in the report text, so it is taken from the
        // catalogue once.
        const std::string scene = SceneCatalog::miniGameScene(game);
        for (Way way : {Next, Home, Retry}) {
            // Adds the game and the way out to each failure message, as six combinations share the
            // checks below.
            SCOPED_TRACE(scene + " way " + std::to_string(way));
            ClassroomTaskGame* first = open(game);
            ASSERT_NE(first, nullptr);
            seconds(0.3);
            ASSERT_FALSE(engine->findPath("/Canvas/MainPanel")->activeSelf());
            play();
            // The last use of first: after the frames below its scene is unloaded, even on a
            // retry.
            if (way == Next) first->Next();
            if (way == Home) first->LoadMain();
            if (way == Retry) first->Retry();
            frames(2);
            EXPECT_EQ(engine->activeSceneName(), "1.MainMenu");
            // After a retry the menu and the fresh game are both loaded; the other ways leave only
            // the menu.
            EXPECT_EQ(engine->loadedScenes().size(), way == Retry ? 2u : 1u);
            EXPECT_EQ(engine->findPath("/Canvas/MainPanel")->activeSelf(), way != Retry);
            if (way == Retry) {
                // The old game_ went with its scene, and shown() relies on game_, so it must be
                // found again first.
                game_ = engine->findObjectOfType<ClassroomTaskGame>();
                ASSERT_NE(game_, nullptr);
                EXPECT_TRUE(shown("/PopCanvas/PopUp"));
                EXPECT_FALSE(game_->over);
                EXPECT_EQ(reports("Mini Game " + scene + " Again"), 1);
                game_->LoadMain();
                frames(2);
            }
            EXPECT_EQ(engine->sceneByName(scene), nullptr);
        }
    }
}

// Both games at a phone's 1280x720 with every panel open: each control fits a finger, stays on
// the screen and none lies under the coin counter, which the scene under the game draws on top.
TEST_F(ClassroomTaskGameTest, EveryControlFitsAFingerAndStaysClearOfTheCoinCounter) {
    platform::Screen::setSize(1280, 720);
    frames(1);
    // Measured once, after the frame that follows the resize, so it holds for the small screen.
    // The counter lies in the menu scene, which stays loaded under both games.
    const ScreenRect coins =
        screenRectOf(*engine, *engine->findPath("/CoinCanvas/CoinPanel")->getComponent<platform::RectTransform>());
    for (int game : {kDifference, kMatching}) {
        ASSERT_NE(open(game), nullptr);
        platform::Scene* scene = game_->gameObject().scene();
        std::vector<SceneObject*> all;
        engine->forEachObject([&](SceneObject& o) {
            if (o.scene() == scene) all.push_back(&o);
        });
        // Opens each panel together, so controls that normally show at different times are all
        // measured in one pass.
        for (auto* o : all) o->setActive(true);
        frames(1);
        // The screen itself is 1280 / 720 = 1.78 wide, so 1.5 shows that the game's forced view is
        // in effect before positions are projected.
        EXPECT_FLOAT_EQ(platform::Camera::main()->aspect(), 1.5f) << game;
        int controls = 0;
        for (SceneObject* o : all) {
            ScreenRect r;
            if (o->getComponent<platform::Button>()) {
                r = screenRectOf(*engine, *o->getComponent<platform::RectTransform>());
            } else if (o->getComponent<DragAndDrawLine>()) {
                // The starts of the lines are not buttons. What a finger has to hit is their
                // collider, so that is measured.
                auto* box = o->getComponent<platform::BoxCollider2D>();
                ASSERT_NE(box, nullptr) << o->path();
                // Offset and size are in the object's local units and are scaled to world units.
                // With scale 2, an offset of 0.5 moves the centre by 1.
                glm::vec2 c =
                    glm::vec2(o->transform().position()) + box->offset * glm::vec2(o->transform().lossyScale());
                glm::vec2 h = box->size * glm::vec2(o->transform().lossyScale()) * 0.5f;
                r = worldScreenRect(c - h, c + h);
            } else {
                continue;
            }
            ++controls;
            EXPECT_GE(r.shortSide(), 96.f) << o->path() << " is too small for a finger";
            EXPECT_FALSE(r.overlaps(coins)) << o->path() << " lies under the coin counter";
            // The game's view is forced to 3:2 and stretched over the screen: nothing may fall off.
            EXPECT_TRUE(r.lo.x >= 0.f && r.lo.y >= 0.f && r.hi.x <= 1280.f && r.hi.y <= 720.f)
                << o->path() << " is off the screen";
        }
        // Makes sure the loop really found controls in this game, since it passes trivially when
        // there are none.
        EXPECT_GT(controls, 6) << game;
        game_->LoadMain();
        frames(2);
    }
    platform::Screen::setSize(1920, 1080);
}

// Every scene with the carousel offers each of the six games once.
TEST_F(ClassroomTaskGameTest, TheRingOffersAllSixGames) {
    for (const char* name : {"1.MainMenu", "3.Drawing", "4.ClassRoom", "5.Lab", "6.Kitchen"}) {
        ASSERT_TRUE(engine->loadSceneNow(name));
        MiniGameSelection* ring = carousel();
        ASSERT_NE(ring, nullptr) << name;
        std::vector<int> games;
        // Reads the wiring instead of clicking: each icon's button holds a named call whose
        // integer argument is the game it opens.
        for (auto& icon : ring->gamesIcon)
            for (auto& call : icon->getComponent<platform::Button>()->onClick)
                if (call.method == "GameIconClicked") games.push_back(std::get<int>(call.arg));
        // The order around the ring is free. After sorting, one comparison finds both a missing
        // game and one offered twice.
        std::sort(games.begin(), games.end());
        EXPECT_EQ(games, (std::vector<int>{1, 2, 3, 4, 5, 6})) << name;
        // Each icon needs a place of its own on the ring, so the two lists must be equally long.
        EXPECT_EQ(ring->positions.size(), ring->gamesIcon.size()) << name;
    }
}

}  // namespace
