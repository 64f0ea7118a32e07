/*
 * Drives the card-matching game through simulated frames and direct touches, then reads the
 * outcome from Check's static state, the cards' colliders and sorting orders, the panels, the
 * coins and the engine transcript. Set-up loads the game over the menu and collects its cards, and
 * the first one found acts as referee, whose StartGamePlay unlocks the table and starts the clock.
 * A turn is a touch, a wait for the flip and one more frame for the comparison, and the helpers
 * differ mainly in where on that timeline they stop. Because the match count, stored names and
 * time bar are static, all cards share them and a reload has to reset them.
 */
#include "MiniGameFixture.h"
#include "SceneLayout.h"

#include "minigames/Check.h"
#include "minigames/MiniGameSelection.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"

#include <map>

using platform::Prefs;
using platform::SceneObject;

namespace {

// The card game loaded over the main menu by the carousel, as a child reaches it.
class CardMatchingTest : public MiniGameFixture {
protected:
    // The screen size is applied before the game loads. It comes from a member, so a derived
    // fixture can choose another size in its constructor, which runs before SetUp.
    void SetUp() override {
        MiniGameFixture::SetUp();
        platform::Screen::setSize(screen.x, screen.y);
        // An ASSERT inside a helper only leaves that helper. The wrapper makes SetUp stop as well,
        // so nothing goes on with a game that did not load.
        ASSERT_NO_FATAL_FAILURE(startMiniGame(6));
        ASSERT_NO_FATAL_FAILURE(findCards());
    }
    // Must run again after each reload, because the old Check pointers belong to the unloaded
    // scene. The order is the one in which the engine visits objects, and it decides which card
    // becomes referee.
    void findCards() {
        cards.clear();
        engine->forEachObject([&](SceneObject& o) {
            if (auto* c = o.getComponent<Check>()) cards.push_back(c);
        });
        ASSERT_EQ(cards.size(), 14u);
        referee = cards[0];
    }
    // The sprite on the card's grandchild identifies its picture, so two cards match when these
    // names are equal. There are no null checks: each card must have this nesting and a sprite.
    static std::string picture(Check* card) {
        return card->transform()
            .child(0)
            ->child(0)
            ->gameObject()
            .getComponent<platform::SpriteRenderer>()
            ->sprite->name;
    }
    // Two cards of each picture, in table order.
    std::map<std::string, std::vector<Check*>> pairs() {
        // The map sorts by sprite name, so begin() and the last entry pick the same pictures on
        // each call as long as the deal stands.
        std::map<std::string, std::vector<Check*>> out;
        for (Check* c : cards) out[picture(c)].push_back(c);
        return out;
    }
    // Two cards with different pictures.
    std::pair<Check*, Check*> wrongPair() {
        // The search compares with cards[0] only, so the first card returned is the referee's own.
        // A picture appears on just two cards, so the second is found at index 1 or 2.
        for (Check* c : cards)
            if (picture(c) != picture(cards[0])) return {cards[0], c};
        return {nullptr, nullptr};
    }
    // A collider marked for destruction can still be found on the card for a while. Treating it as
    // gone keeps matched cards out of the touchable count.
    static platform::BoxCollider2D* box(Check* card) {
        auto* b = card->getComponent<platform::BoxCollider2D>();
        return b && !b->isDestroying() ? b : nullptr;
    }
    // The sorting order doubles as the sign of which side is up: kClosedOrder for face down,
    // kOpenOrder for face up.
    static int order(Check* card) { return card->getComponent<platform::SpriteRenderer>()->sortingOrder; }
    // Touchable: its collider is there and on.
    static bool touchable(Check* card) { return box(card) && box(card)->enabled(); }
    int touchableCount() {
        int n = 0;
        for (Check* c : cards) n += touchable(c);
        return n;
    }
    // A touch, then the flip's two halves.
    void turn(Check* card) {
        // The handler is called directly, not through the collider, so a touch that must be
        // ignored has to be refused by Check itself.
        card->OnMouseDown();
        // At 60 frames a second this is about 21 frames, a little more than the eighteen a flip
        // takes.
        seconds(0.35);
    }
    // Up to the frame in which the second flip ends; the referee compares on the next one.
    void turnPairUntilStored(Check* a, Check* b) {
        // The first card gets its full flip, the second is advanced frame by frame until doCheck
        // reads 2. Both cards must be closed and in play, or the count does not get there.
        turn(a);
        b->OnMouseDown();
        while (Check::doCheck < 2) frames(1);
    }
    void matchPair(Check* a, Check* b) {
        // Only turns both cards and lets the comparison run, so it serves for two different
        // pictures too. The wait for a wrong pair to turn back is left to the caller.
        turn(a);
        turn(b);
        frames(1);
    }
    void play() {
        // The unlock takes effect within the call. The frame after it already takes one step off
        // the time bar, which matters to a test that counts frames.
        referee->StartGamePlay();
        frames(1);
    }
    // Counts from the last time the transcript was cleared. A missing field reads as an empty
    // string and so does not match.
    int sounds(const std::string& clip) {
        int n = 0;
        for (auto& e : engine->transcript().eventsOfType("sound"))
            if (e.value("clip", "") == clip && e.value("op", "") == "play") ++n;
        return n;
    }
    // Fixes the scene name for this file. The base must be named explicitly, since this
    // one-argument version hides the two-argument one.
    int sceneOps(const std::string& op) { return GameFixture::sceneOps(op, "MatchCard"); }
    bool active(const char* p) { return path(p)->activeSelf(); }

    glm::ivec2 screen{1920, 1080};
    // Not owned: the engine's scene holds the components, and these pointers are good only until
    // that scene unloads.
    std::vector<Check*> cards;
    Check* referee = nullptr;
};

TEST_F(CardMatchingTest, TheTableIsLockedAndTheClockStillUntilPlay) {
    EXPECT_TRUE(active("/CardCanvas/PopUp"));
    EXPECT_EQ(touchableCount(), 0);
    for (Check* c : cards) EXPECT_EQ(order(c), Check::kClosedOrder);
    seconds(3.0);
    // Three idle seconds would take about 180 steps off a running bar, so the full 5.39 shows that
    // the clock waits for Play.
    EXPECT_FLOAT_EQ(Check::barDecrement, 5.39f);
    EXPECT_EQ(Check::gameobjectsNames, (std::vector<std::string>{"", ""}));

    referee->StartGamePlay();
    EXPECT_FALSE(active("/CardCanvas/PopUp"));
    EXPECT_EQ(touchableCount(), 14);
    EXPECT_TRUE(referee->isGameStart);
    // Unlike the match count, isGameStart belongs to the single card, and only the referee gets
    // it.
    for (Check* c : cards) EXPECT_EQ(c->isGameStart, c == referee);
    // Seven pictures, each on two cards.
    auto all = pairs();
    EXPECT_EQ(all.size(), 7u);
    for (auto& [name, two] : all) EXPECT_EQ(two.size(), 2u) << name;
}

TEST_F(CardMatchingTest, APairOfOnePictureStaysOpenAndNeverReactsAgain) {
    play();
    const auto all = pairs();
    Check* first = all.begin()->second[0];
    Check* second = all.begin()->second[1];
    first->OnMouseDown();
    EXPECT_EQ(sounds("pop"), 1);
    EXPECT_EQ(touchableCount(), 0) << "no other card can be touched during the flip";
    // Nine frames, half of the eighteen: the card is edge-on at width zero, and its sorting order
    // has changed to the open one.
    seconds(0.15);
    EXPECT_NEAR(first->transform().localScale().x, 0.f, 1e-4f);
    EXPECT_EQ(order(first), Check::kOpenOrder);
    seconds(0.2);
    EXPECT_NEAR(first->transform().localScale().x, 1.f, 1e-4f);
    // doCheck counts the open cards waiting for comparison, and the first stored name goes into
    // slot 0.
    EXPECT_EQ(Check::doCheck, 1);
    EXPECT_EQ(Check::gameobjectsNames[0], first->gameObject().name());
    EXPECT_FALSE(touchable(first)) << "an open card cannot be turned again";
    EXPECT_EQ(touchableCount(), 13);

    turn(second);
    frames(1);
    EXPECT_EQ(count("Match"), 1);
    EXPECT_EQ(Check::numberOfMatches, 1);
    EXPECT_EQ(Check::doCheck, 0);
    EXPECT_EQ(sounds("sparkle"), 1);
    // The colliders are checked one frame after the match is counted, which gives their removal
    // time to take effect.
    frames(1);
    EXPECT_EQ(first->getComponent<platform::BoxCollider2D>(), nullptr);
    EXPECT_EQ(second->getComponent<platform::BoxCollider2D>(), nullptr);
    EXPECT_EQ(order(first), Check::kOpenOrder);
    EXPECT_EQ(order(second), Check::kOpenOrder);
    // Later unlocks (a wrong pair turning back) leave them out of play.
    Check* x = nullptr;
    // Picks two cards outside the matched pair with different pictures, x being the first one left
    // and y the first after it that differs from x.
    Check* y = nullptr;
    for (Check* c : cards) {
        if (c == first || c == second) continue;
        if (!x)
            x = c;
        else if (!y && picture(c) != picture(x))
            y = c;
    }
    ASSERT_TRUE(x && y);
    matchPair(x, y);
    // Covers the whole aftermath of a wrong pair, the pause and the turn back. Of fourteen cards,
    // the two matched ones stay locked, which leaves twelve.
    seconds(0.8);
    EXPECT_EQ(touchableCount(), 12);
    EXPECT_EQ(Check::numberOfMatches, 1);
}

TEST_F(CardMatchingTest, AWrongPairIsShownForAMomentThenBothTurnBackWithTheTableLocked) {
    play();
    auto [a, b] = wrongPair();
    turnPairUntilStored(a, b);
    // The comparison, on the next frame.
    frames(1);
    EXPECT_EQ(count("Match"), 0);
    EXPECT_EQ(Check::doCheck, 0);
    EXPECT_EQ(touchableCount(), 0);
    // The three waits bracket the turn back: not begun at 0.38 s, past its midpoint at 0.58 s and
    // finished at 0.73 s after the comparison.
    seconds(0.38);
    EXPECT_EQ(order(a), Check::kOpenOrder);
    EXPECT_EQ(order(b), Check::kOpenOrder);
    EXPECT_NEAR(a->transform().localScale().x, 1.f, 1e-4f) << "still shown, not yet turning";
    seconds(0.2);
    EXPECT_EQ(order(a), Check::kClosedOrder);
    EXPECT_EQ(order(b), Check::kClosedOrder);
    EXPECT_EQ(touchableCount(), 0) << "locked until the turn-back finishes";
    seconds(0.15);
    EXPECT_NEAR(a->transform().localScale().x, 1.f, 1e-4f);
    EXPECT_EQ(touchableCount(), 14);
    EXPECT_EQ(Check::numberOfMatches, 0);
}

TEST_F(CardMatchingTest, ATouchWhileTwoCardsAwaitTheComparisonIsIgnored) {
    play();
    auto [a, b] = wrongPair();
    turnPairUntilStored(a, b);
    ASSERT_TRUE(touchable(a)) << "the table's unlock has made the open card touchable for a frame";
    // Drops the two pops of the real turns, so the count below covers only the touches that should
    // be ignored.
    engine->transcript().clear();
    a->OnMouseDown();
    // A third card, since the wrong pair lies within the first three. The refusal must hold for
    // closed cards as well as for the open one.
    cards.back()->OnMouseDown();
    EXPECT_EQ(sounds("pop"), 0);
    frames(1);
    EXPECT_EQ(Check::doCheck, 0);
    seconds(1.0);
    // Only the wrong pair turned, and it is face down and in play again, with no card stored
    // twice into the next attempt.
    EXPECT_EQ(touchableCount(), 14);
    for (Check* c : cards) EXPECT_EQ(order(c), Check::kClosedOrder) << c->gameObject().name();
    // The stored names outlast the comparison; it is doCheck at zero that says no card is waiting.
    // An accepted extra touch would have overwritten one of them.
    EXPECT_EQ(Check::gameobjectsNames[0], a->gameObject().name());
    EXPECT_EQ(Check::gameobjectsNames[1], b->gameObject().name());
    EXPECT_EQ(Check::numberOfMatches, 0);
}

TEST_F(CardMatchingTest, SevenPairsWinOnceWithFiftyCoinsAndStopTheClock) {
    play();
    int found = 0;
    for (auto& [name, two] : pairs()) {
        matchPair(two[0], two[1]);
        ++found;
        EXPECT_EQ(Check::numberOfMatches, found) << name;
        // The panel must be hidden after each of the first six pairs and appear with the seventh,
        // with no further wait.
        EXPECT_EQ(active("/CardCanvas/WinPanel"), found == 7) << name;
    }
    EXPECT_EQ(Prefs::GetInt("Coins"), coinsBefore + 50);
    EXPECT_EQ(reports("Mini Game CardMatching Completed "), 1);
    EXPECT_EQ(count("Match"), 7);
    EXPECT_FALSE(referee->isGameStart);
    const float left = Check::barDecrement;
    // Longer than the roughly 100 s a full bar lasts, so a clock still running would have reached
    // zero.
    seconds(120.0);
    EXPECT_FLOAT_EQ(Check::barDecrement, left) << "once won, time cannot run out";
    EXPECT_FALSE(Check::breakk);
    EXPECT_FALSE(active("/CardCanvas/FailPopup"));
    EXPECT_EQ(Prefs::GetInt("Coins"), coinsBefore + 50);
    EXPECT_EQ(reports("Mini Game CardMatching Completed "), 1);
    EXPECT_GE(static_cast<int>(engine->transcript().eventsOfType("particle").size()), 3) << "the stars celebrate";
}

TEST_F(CardMatchingTest, TheBarShrinksEveryFrameAndTimeIsUpOnTheFrameItReachesZero) {
    // The bar's own arithmetic, in single precision: the frame on which it first reads zero
    // or less, about 100 s at 60 frames a second.
    float bar = 5.39f;
    // Exact division gives 5.39 / 0.0009 = 5988.9, so 5989 steps. Repeated float subtraction
    // drifts from that, which is why the frame is found by the same loop and the bounds only check
    // that it is plausible.
    int end = 0;
    while (bar > 0.f) bar -= 0.0009f, ++end;
    ASSERT_GT(end, 5980);
    ASSERT_LT(end, 6000);

    auto* fill = path("/Table/TimeBar/Fill")->getComponent<platform::SpriteRenderer>();
    const float height = fill->size.y;
    // Called directly instead of through play(), whose extra frame would use up one step and shift
    // the count by one.
    referee->StartGamePlay();
    for (int f = 1; f < end; ++f) {
        frames(1);
        ASSERT_FALSE(Check::breakk) << "frame " << f;
    }
    // The bar's width is the remaining time itself, while its height has to keep the value it had
    // before play.
    EXPECT_FLOAT_EQ(fill->size.x, Check::barDecrement);
    EXPECT_FLOAT_EQ(fill->size.y, height);
    EXPECT_GT(Check::barDecrement, 0.f);
    frames(1);
    EXPECT_TRUE(Check::breakk);
    EXPECT_LE(Check::barDecrement, 0.f);
    // The fail half a second later: popup, report and interstitial, and time runs on.
    frames(28);
    // Half a second is 30 frames. The popup is still hidden after 28 and shown after 31, which
    // pins the delay to within a few frames.
    EXPECT_FALSE(active("/CardCanvas/FailPopup"));
    frames(3);
    EXPECT_TRUE(active("/CardCanvas/FailPopup"));
    EXPECT_EQ(reports("Mini Game CardMatching Fail"), 1);
    EXPECT_EQ(adEvents("show", "interstitial"), 1);
    EXPECT_EQ(engine->time().timeScale, 1.f);
    // The bar stops after its first value below zero; touches are ignored.
    const float last = Check::barDecrement;
    EXPECT_LT(last, 0.f);
    cards[3]->OnMouseDown();
    seconds(2.0);
    EXPECT_FLOAT_EQ(Check::barDecrement, last);
    EXPECT_EQ(order(cards[3]), Check::kClosedOrder);
    EXPECT_EQ(reports("Mini Game CardMatching Fail"), 1);
    EXPECT_EQ(Prefs::GetInt("Coins"), coinsBefore);
}

TEST_F(CardMatchingTest, AFlipStillRunningWhenTimeIsUpCompletesButPairsAndPaysNothing) {
    play();
    auto all = pairs();
    auto last = all.end();
    // Steps back from end() to the last picture, which is held back so that six pairs are matched
    // and one remains.
    --last;
    for (auto it = all.begin(); it != last; ++it) matchPair(it->second[0], it->second[1]);
    ASSERT_EQ(Check::numberOfMatches, 6);
    turn(last->second[0]);
    // Ten frames left on the clock; the flip takes eighteen.
    Check::barDecrement = 10 * Check::kBarStep - 0.0001f;
    // The small amount taken off the bar makes the tenth step land clearly below zero: nine steps
    // leave 0.0008 and the tenth gives -0.0001. The flip begun here needs eighteen frames, so time
    // runs out halfway through it.
    last->second[1]->OnMouseDown();
    seconds(0.5);
    EXPECT_TRUE(Check::breakk);
    EXPECT_EQ(order(last->second[1]), Check::kOpenOrder) << "the flip under way still completes";
    seconds(1.0);
    EXPECT_TRUE(active("/CardCanvas/FailPopup"));
    EXPECT_FALSE(active("/CardCanvas/WinPanel"));
    EXPECT_EQ(Check::numberOfMatches, 6);
    EXPECT_EQ(count("Match"), 6);
    EXPECT_EQ(Prefs::GetInt("Coins"), coinsBefore);
    EXPECT_EQ(reports("Mini Game CardMatching Completed "), 0);
    EXPECT_EQ(reports("Mini Game CardMatching Fail"), 1);
}

TEST_F(CardMatchingTest, NextAndHomeRestoreTheMenuAndRetryStartsAfreshOverItsHiddenPanel) {
    struct Case {
        const char* button;
        bool reloads;
    };
    // The cases run one after another in the same engine, each starting from the table the
    // previous one left open.
    for (const Case& c : {Case{"/CardCanvas/WinPanel/Panel/NextBtn", false},
                          Case{"/CardCanvas/FailPopup/Panel/RetryBtn", true}, Case{"/CardCanvas/HomeBtn", false}}) {
        play();
        matchPair(pairs().begin()->second[0], pairs().begin()->second[1]);
        // Together with the pair just matched, this leaves the shared statics far from their
        // starting values, so the checks at the end of the loop show a real reset.
        Check::breakk = true;
        Check::barDecrement = 1.f;
        engine->transcript().clear();
        path(c.button)->getComponent<platform::Button>()->click();
        frames(3);
        EXPECT_EQ(sceneOps("unload"), 1) << c.button;
        EXPECT_EQ(sceneOps("load"), c.reloads ? 1 : 0) << c.button;
        EXPECT_EQ(active("/Canvas/MainPanel"), !c.reloads) << c.button;
        EXPECT_EQ(reports("Mini Game MatchCard Again"), c.reloads ? 1 : 0) << c.button;
        EXPECT_EQ(engine->activeSceneName(), "1.MainMenu");
        // Retry has already loaded a new table. The other two ways have unloaded it, so it must be
        // chosen again in the carousel.
        if (!c.reloads) {
            EXPECT_EQ(engine->sceneByName("MatchCard"), nullptr) << c.button;
            carousel()->LoadSelectedGame(6);
            seconds(0.5);
        }
        findCards();
        // Whichever way it comes back, the game starts from the beginning.
        EXPECT_EQ(Check::numberOfMatches, 0) << c.button;
        EXPECT_FALSE(Check::breakk) << c.button;
        EXPECT_FLOAT_EQ(Check::barDecrement, 5.39f) << c.button;
        EXPECT_EQ(Check::doCheck, 0) << c.button;
        EXPECT_TRUE(active("/CardCanvas/PopUp")) << c.button;
        EXPECT_EQ(touchableCount(), 0) << c.button;
    }
}

// The shipped table at a phone's 1280x720.
class CardTableLayoutTest : public CardMatchingTest {
protected:
    CardTableLayoutTest() { screen = {1280, 720}; }
    // The screen size is global, so it is put back for the tests that follow.
    void TearDown() override {
        platform::Screen::setSize(1920, 1080);
        CardMatchingTest::TearDown();
    }
};

// Every card and control fits a finger, and the cards lie whole on screen without covering one
// another or the home control.
TEST_F(CardTableLayoutTest, CardsAndControlsFitAFinger) {
    // Objects are gathered first and activated afterwards, so nothing changes while the engine is
    // walking its list.
    std::vector<SceneObject*> all;
    engine->forEachObject([&](SceneObject& o) {
        if (o.scene() == engine->sceneByName("MatchCard")) all.push_back(&o);
    });
    for (auto* o : all) o->setActive(true);
    frames(1);
    int controls = 0;
    std::vector<ScreenRect> placed;
    const ScreenRect home =
        screenRectOf(*engine, *path("/CardCanvas/HomeBtn")->getComponent<platform::RectTransform>());
    for (SceneObject* o : all) {
        if (o->getComponent<platform::Button>()) {
            ScreenRect r = screenRectOf(*engine, *o->getComponent<platform::RectTransform>());
            EXPECT_GE(r.shortSide(), 96.f) << o->path() << " is too small for a finger";
            ++controls;
        }
        if (auto* b = o->getComponent<platform::BoxCollider2D>()) {
            glm::vec2 c = glm::vec2(o->transform().position()) + b->offset;
            // Half the collider's scaled size. The centre minus and plus this gives the two
            // opposite corners, which are then projected to screen pixels.
            glm::vec2 h = b->size * glm::vec2(o->transform().lossyScale()) * 0.5f;
            ScreenRect r = worldScreenRect(c - h, c + h);
            EXPECT_GE(r.shortSide(), 96.f) << o->path() << " is too small for a finger";
            EXPECT_TRUE(r.lo.x >= 0.f && r.lo.y >= 0.f && r.hi.x <= 1280.f && r.hi.y <= 720.f)
                << o->path() << " " << r.lo.x << "," << r.lo.y << " " << r.hi.x << "," << r.hi.y;
            EXPECT_FALSE(r.overlaps(home)) << o->path();
            // Each card is compared with those placed before it, so each pair is tested once: 91
            // pairs for fourteen cards.
            for (const ScreenRect& p : placed) EXPECT_FALSE(r.overlaps(p)) << o->path();
            placed.push_back(r);
        }
    }
    // Guards against an empty pass: with no colliders or buttons found, the loop above would
    // succeed without checking anything.
    EXPECT_EQ(placed.size(), 14u);
    EXPECT_EQ(controls, 6);
}

}  // namespace
