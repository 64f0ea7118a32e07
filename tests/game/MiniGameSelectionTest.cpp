/*
 * Drives the mini-game carousel as a player would: turning its ring of six icons, opening and
 * closing its panel, choosing a game and reaching it from the not-enough-coins popup. Most tests
 * call the carousel's methods in the loaded main menu, then let simulated seconds pass before they
 * look at tweened scales, positions and loaded scenes. Results are read from active flags, from
 * the clip on the carousel's audio source and from the engine's transcript, which is cleared
 * wherever a count must start at zero. One test builds a bare engine without the menu, and the
 * last walks through every scene of the build list.
 */
#include "GameFixture.h"

#include "app/MainMenu.h"
#include "app/SceneCatalog.h"
#include "economy/RewardedVideoScript.h"
#include "minigames/GamePlayButtonStatus.h"
#include "minigames/MiniGameSelection.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/Button.h"

#include <algorithm>
#include <array>

namespace {

// The carousel of the main menu, reached from the first scene so the ad manager runs.
class MiniGameSelectionTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // A fatal failure inside the helper would otherwise leave only the helper, and the next
        // line would search a menu that was not reached.
        ASSERT_NO_FATAL_FAILURE(reachMainMenu());
        carousel = engine->findPath("/Canvas/MiniGames/Panel")->getComponent<MiniGameSelection>();
        ASSERT_NE(carousel, nullptr);
        // The tests reckon slots modulo 6, so another number of positions would make their
        // expected values wrong.
        ASSERT_EQ(carousel->positions.size(), 6u);
        // Drops what was recorded on the way to the menu, so that the tests count only their own
        // events.
        engine->transcript().clear();
    }
    // The carousel component sits on the panel, but opening and closing switch the panel's parent
    // on and off. Null when the panel has no parent.
    platform::SceneObject* root() {
        return carousel->transform().parent() ? &carousel->transform().parent()->gameObject() : nullptr;
    }
    // Reads the object's own flag, so an inactive ancestor does not matter.
    bool active(const char* path) { return engine->findPath(path)->activeSelf(); }
    // Counts exact matches only; an event without the parameter is read as an empty text.
    int reports(const std::string& text) {
        int n = 0;
        for (auto& e : engine->transcript().eventsOfType("analytics"))
            if (e["name"] == "MiniGame" && e["params"].value("MiniGameSelection", "") == text) ++n;
        return n;
    }
    // The clip last put on the carousel's channel, whether or not it still plays; empty when there
    // is no channel or clip.
    std::string lastClip() {
        auto* channel = carousel->miniGameAudioSource.get();
        return channel && channel->clip ? channel->clip->name : "";
    }
    MainMenu* menu() { return engine->findObjectOfType<MainMenu>(); }
    MiniGameSelection* carousel = nullptr;
};

TEST_F(MiniGameSelectionTest, TurningTheRingMovesEverySlotAndWrapsAround) {
    // Indexed by icon, and the value is the slot that icon stands in.
    const std::vector<int> start = carousel->currentPos;
    ASSERT_EQ(start, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    platform::Transform& icons = *carousel->gamesIcon[0]->transform().parent();
    // Drawing order as the icons' parent holds it; each placement shifts the icons after it.
    std::vector<platform::SceneObject*> order;
    for (int c = 0; c < icons.childCount(); ++c) order.push_back(&icons.child(c)->gameObject());
    // Both tables are indexed by slot: slot 0 is the front one, largest and drawn last of the
    // first four.
    const std::array<float, 6> scale = {1.5f, 1.2f, 1.f, 1.2f, 1.f, 1.2f};
    const std::array<int, 4> sibling = {3, 2, 1, 0};
    // Six turns either way bring the ring back to its start, but the drawing order carries over
    // from the forward pass into the backward one.
    for (bool next : {true, false}) {
        for (int turn = 1; turn <= 6; ++turn) {
            carousel->NextBackBtnClicked(next);
            seconds(0.35);
            for (size_t i = 0; i < 6; ++i) {
                // The remainder of a negative number is negative in C++, hence the second modulo:
                // icon 0 after one turn back gives -1, then 5, and so stands in slot 5.
                const int slot = ((start[i] + (next ? turn : -turn)) % 6 + 6) % 6;
                // Slots past the fourth keep their drawing order.
                if (slot >= 4) continue;
                platform::SceneObject* icon = carousel->gamesIcon[i].get();
                // Replays the placements in icon order, since each one shifts its neighbours.
                // After one turn forward icons 0, 1, 2 and 5 take slots 1, 2, 3 and 0, and go to
                // places 2, 1, 0 and 3 in that sequence.
                order.erase(std::find(order.begin(), order.end(), icon));
                order.insert(order.begin() + sibling[static_cast<size_t>(slot)], icon);
            }
            for (size_t i = 0; i < 6; ++i) {
                const int want = ((start[i] + (next ? turn : -turn)) % 6 + 6) % 6;
                const int slot = carousel->currentPos[i];
                ASSERT_EQ(slot, want) << "icon " << i << " after " << turn << (next ? " next" : " back");
                platform::SceneObject& icon = *carousel->gamesIcon[i];
                // Only the front icon can be pressed, so a tap on a side icon starts no game.
                EXPECT_EQ(icon.getComponent<platform::Button>()->interactable, slot == 0);
                // Compared exactly, so the tween has to end on its target value and not merely
                // near it. The z scale is 0.
                EXPECT_EQ(icon.transform().localScale(), glm::vec3(scale[slot], scale[slot], 0.f));
                EXPECT_EQ(&icons.child(icon.transform().siblingIndex())->gameObject(), &icon);
                EXPECT_EQ(order[static_cast<size_t>(icon.transform().siblingIndex())], &icon) << "icon " << i;
            }
        }
        EXPECT_EQ(carousel->currentPos, start);
        EXPECT_EQ(lastClip(), "minigame_move");
    }
}

TEST_F(MiniGameSelectionTest, IconsGlideToTheirSlotsEvenWhileThePanelIsFoldedShut) {
    // Compares world positions, which take in the panel's own scale. currentPos names the slot an
    // icon is heading for, so this is false while the icon is still gliding.
    auto placesMatch = [&] {
        for (size_t i = 0; i < carousel->gamesIcon.size(); ++i) {
            platform::Transform& icon = carousel->gamesIcon[i]->transform();
            glm::vec3 place = carousel->positions[static_cast<size_t>(carousel->currentPos[i])]->transform().position();
            // Written as a negated "less than" so that a NaN distance, for which every comparison
            // is false, counts as a mismatch.
            if (!(glm::length(icon.position() - place) < 1e-3f)) return false;
        }
        return true;
    };
    // Closed: the panel is scaled to 0 vertically.
    carousel->NextBackBtnClicked(true);
    seconds(0.35);
    EXPECT_TRUE(placesMatch());
    carousel->ActivatePanel();
    seconds(1.05);
    // Opening stretches the panel; the icons must still sit on their places afterwards, although
    // they were turned while it was flat.
    EXPECT_TRUE(placesMatch());
    carousel->NextBackBtnClicked(false);
    seconds(0.15);
    // Halfway through, the icons must still be under way: this tells a glide from a jump. At 0.35
    // seconds in total they have arrived.
    EXPECT_FALSE(placesMatch());
    seconds(0.2);
    EXPECT_TRUE(placesMatch());
}

TEST_F(MiniGameSelectionTest, OpeningAndClosingTweenThePanelAndSuppressTheBackKey) {
    carousel->ActivatePanel();
    EXPECT_TRUE(root()->activeSelf());
    EXPECT_TRUE(menu()->isMiniGameActive);
    // Checked before any frame has run: the flags, the clip and the report change in the call
    // itself, and only the scale takes time.
    EXPECT_FALSE(active("/Canvas/VideoAdButton"));
    EXPECT_EQ(lastClip(), "minigame_open");
    EXPECT_EQ(reports("Mini Game Selection Activate"), 1);
    seconds(1.05);
    // The panel opens to 0.8 of its height, not to 1; the extra 0.05 seconds leave room for the
    // last frame of a tween of one second.
    EXPECT_NEAR(carousel->transform().localScale().y, 0.8f, 1e-4f);

    carousel->ClosePanel();
    // The menu's flag drops when the close begins, while the root stays active until the tween has
    // ended, so that the closing can be seen.
    EXPECT_FALSE(menu()->isMiniGameActive);
    EXPECT_EQ(lastClip(), "minigame_close");
    seconds(0.5);
    EXPECT_TRUE(root()->activeSelf());
    seconds(0.55);
    EXPECT_FALSE(root()->activeSelf());
    EXPECT_NEAR(carousel->transform().localScale().y, 0.f, 1e-4f);
    EXPECT_TRUE(active("/Canvas/VideoAdButton"));
}

TEST_F(MiniGameSelectionTest, ReopeningWhileTheCloseRunsKeepsTheCarouselOpen) {
    carousel->ActivatePanel();
    seconds(1.05);
    carousel->ClosePanel();
    seconds(0.5);
    carousel->ActivatePanel();
    // Long enough for the interrupted close to have run out. If its end were still acted on, it
    // would switch off the root and bring back the video button.
    seconds(2.0);
    EXPECT_TRUE(root()->activeSelf());
    EXPECT_TRUE(menu()->isMiniGameActive);
    EXPECT_FALSE(active("/Canvas/VideoAdButton"));
    EXPECT_NEAR(carousel->transform().localScale().y, 0.8f, 1e-4f);
    // And the other way round: an open still running does not undo a close.
    carousel->ClosePanel();
    seconds(0.3);
    EXPECT_TRUE(root()->activeSelf());
    // Opened and closed within one frame while a close is running: the last call wins.
    carousel->ActivatePanel();
    carousel->ClosePanel();
    seconds(1.05);
    EXPECT_FALSE(root()->activeSelf());
}

TEST_F(MiniGameSelectionTest, EachChoiceReportsWhereItCameFromAndClearsTheFlags) {
    // "icon" picks the method to call and "tv" presets the flag. The text shows their rank: with
    // both set the report says [TV], and with neither it says [Popup Selection].
    struct Case {
        bool icon, tv;
        int game;
        const char* text;
    };
    // Games 0 and 7 lie just outside the range of 1 to 6; they are still reported, with nothing
    // after the colon.
    const Case cases[] = {
        {true, false, 1, "Selected Mini Game [ICON]: BurgerGame"},
        {false, false, 1, "Selected Mini Game [Popup Selection]: BurgerGame"},
        {true, true, 1, "Selected Mini Game [TV]: BurgerGame"},
        {true, false, 6, "Selected Mini Game [ICON]: MatchCard"},
        {false, false, 3, "Selected Mini Game [Popup Selection]: ColorMatch"},
        {false, false, 0, "Selected Mini Game [Popup Selection]: "},
        {true, false, 7, "Selected Mini Game [ICON]: "},
        {false, false, 4, "Selected Mini Game [Popup Selection]: FindDiference"},
        {true, false, 5, "Selected Mini Game [ICON]: Match With Drag"},
    };
    for (const Case& c : cases) {
        carousel->tvClicked = c.tv;
        if (c.icon)
            carousel->GameIconClicked(c.game);
        else
            carousel->LoadSelectedGame(c.game);
        EXPECT_EQ(reports(c.text), 1) << c.text;
        // Both flags must be down after each choice, or the next one would be reported with the
        // wrong source.
        EXPECT_FALSE(carousel->iconClicked);
        EXPECT_FALSE(carousel->tvClicked);
        EXPECT_EQ(lastClip(), "minigame_click");
        seconds(0.1);
        // Only games 1 to 6 have a scene. It is unloaded again, with a frame to carry that out, so
        // that the next case starts over the menu alone.
        if (c.game >= 1 && c.game <= 6) {
            EXPECT_NE(engine->sceneByName(SceneCatalog::miniGameScene(c.game)), nullptr) << c.text;
            engine->unloadSceneAsync(SceneCatalog::miniGameScene(c.game));
        }
        frames(1);
        engine->transcript().clear();
    }
}

TEST_F(MiniGameSelectionTest, AChosenGameLoadsOverTheMenuAndHidesItsPanelAfterADelay) {
    carousel->ActivatePanel();
    seconds(1.05);
    carousel->GameIconClicked(1);
    // The banner is hidden in the call itself, while the scene load shows in the transcript after
    // the next frame.
    EXPECT_EQ(adEvents("hide", "banner"), 1);
    frames(1);
    EXPECT_EQ(sceneOps("load", "BurgerGame"), 1);
    // The game is loaded beside the menu, which stays the active scene.
    EXPECT_EQ(engine->activeSceneName(), "1.MainMenu");
    seconds(0.2);
    // Still shown about 0.22 seconds after the choice and gone at about 0.37, so the delay must
    // end between the two.
    EXPECT_TRUE(active("/Canvas/MainPanel"));
    seconds(0.15);
    EXPECT_FALSE(active("/Canvas/MainPanel"));
    seconds(1.0);
    EXPECT_FALSE(root()->activeSelf());
    // The close tween's end does not bring the video button back over the game.
    EXPECT_FALSE(active("/Canvas/VideoAdButton"));
    // Undoes what the choice hid: the main panel and the video button come back together.
    UnderlyingScene::showGamePlayPanel(*engine);
    EXPECT_TRUE(active("/Canvas/MainPanel"));
    EXPECT_TRUE(active("/Canvas/VideoAdButton"));
}

TEST_F(MiniGameSelectionTest, AGameWithoutASceneOnlyClosesTheCarousel) {
    for (int game : {0, 7}) {
        carousel->ActivatePanel();
        seconds(1.05);
        carousel->LoadSelectedGame(game);
        seconds(1.1);
        EXPECT_FALSE(root()->activeSelf()) << game;
        EXPECT_TRUE(active("/Canvas/MainPanel")) << game;
        EXPECT_TRUE(active("/Canvas/VideoAdButton")) << game;
        EXPECT_EQ(adEvents("hide", "banner"), 0) << game;
        EXPECT_EQ(reports("Selected Mini Game [Popup Selection]: "), 1) << game;
        // The menu is still the only scene.
        EXPECT_EQ(engine->loadedScenes().size(), 1u) << game;
        // Both rounds produce the same report text, so without this the second would count two.
        engine->transcript().clear();
    }
}

// A level without a menu controller or a reward offer: those steps are skipped.
TEST(MiniGameSelectionBare, OpensWithNothingElseLoaded) {
    // No fixture prepares this test, so it registers the component types itself before it adds
    // any.
    platform::registerEngineComponents(platform::Registry::global());
    registerGameComponents(platform::Registry::global());
    platform::Engine engine;
    auto* rootObject = engine.createObject("Carousel");
    auto* panel = engine.createObject("Panel", &rootObject->transform());
    // Starts closed, so the check after ActivatePanel shows that opening switches the root on.
    rootObject->setActive(false);
    auto* carousel = panel->addComponent<MiniGameSelection>();
    carousel->ActivatePanel();
    EXPECT_TRUE(rootObject->activeSelf());
    for (int i = 0; i < 70; ++i) engine.step();
    EXPECT_NEAR(panel->transform().localScale().y, 0.8f, 1e-4f);
    // This carousel was given no icons or positions; turning it must do no harm, and neither must
    // choosing 9, a number outside the catalogue.
    carousel->NextBackBtnClicked(true);
    carousel->LoadSelectedGame(9);
    for (int i = 0; i < 70; ++i) engine.step();
    EXPECT_FALSE(rootObject->activeSelf());

    // A game of the catalogue whose scene this content lacks leaves the gameplay panel shown.
    auto* holder = engine.createObject("GameController");
    auto* buttons = engine.createObject("Buttons");
    holder->addComponent<GamePlayButtonStatus>()->buttonPanel = platform::Ref<platform::SceneObject>(buttons);
    // Unlike 9, number 5 is in the catalogue, so this goes past the range check and stops at the
    // scene that is not there.
    carousel->LoadSelectedGame(5);
    for (int i = 0; i < 70; ++i) engine.step();
    EXPECT_TRUE(buttons->activeSelf());
}

// A child who runs out of coins anywhere can earn some there: every scene with a reward offer
// carries its own carousel, reached from the not-enough-coins popup, and names the panel the
// mini games hide.
class SceneCarouselTest : public GameFixture {};

TEST_F(SceneCarouselTest, EverySceneWithARewardOfferOpensItsOwnCarouselFromTheNotEnoughPopup) {
    int offers = 0;
    for (const std::string& name : engine->buildList()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(engine->loadSceneNow(name));
        frames(2);
        auto* offer = engine->findObjectOfType<RewardedVideoScript>();
        // Skips scenes without an offer, and also an offer that belongs to another scene, which
        // would otherwise be counted again here.
        if (!offer || offer->gameObject().scene() != engine->sceneByName(name)) continue;
        ++offers;
        platform::SceneObject* panel = offer->gameSelection.get();
        ASSERT_NE(panel, nullptr) << "gameSelection names no carousel";
        ASSERT_NE(panel->getComponent<MiniGameSelection>(), nullptr) << panel->path();
        // The reference must stay inside the scene, as a carousel elsewhere might not be loaded
        // when the child needs it.
        EXPECT_EQ(panel->scene(), offer->gameObject().scene()) << panel->path();
        platform::Transform* ring = panel->transform().parent();
        ASSERT_NE(ring, nullptr) << panel->path() << " has no root to open";
        // The ring starts closed, so finding it active further down is the work of the click.
        EXPECT_FALSE(ring->gameObject().activeSelf());

        auto* status = engine->findObjectOfType<GamePlayButtonStatus>();
        ASSERT_NE(status, nullptr) << "no GamePlayButtonStatus on an active object";
        EXPECT_EQ(status->gameObject().scene(), offer->gameObject().scene());
        ASSERT_NE(status->buttonPanel.get(), nullptr);
        EXPECT_TRUE(status->buttonPanel->activeInHierarchy()) << status->buttonPanel->path();

        ASSERT_NE(offer->notEnoughCoinsPopup.get(), nullptr);
        offer->ActivateNotEnoughPopup();
        frames(1);
        platform::Button* games = nullptr;
        // Finds the button by what its click calls and by its place under the popup, so object
        // names may differ from scene to scene.
        engine->forEachObject([&](platform::SceneObject& o) {
            auto* b = o.getComponent<platform::Button>();
            if (!b || !o.transform().isChildOf(offer->notEnoughCoinsPopup->transform())) return;
            for (auto& call : b->onClick)
                if (call.method == "OpenMiniGameSelection") games = b;
        });
        ASSERT_NE(games, nullptr) << "the not-enough-coins popup has no mini-game control";
        EXPECT_TRUE(games->isInteractable()) << games->gameObject().path();
        // Goes through the button and not straight to the method, which tests the wiring stored in
        // the scene as well.
        games->click();
        frames(1);
        EXPECT_TRUE(ring->gameObject().activeSelf());
        EXPECT_FALSE(offer->notEnoughCoinsPopup->activeSelf());
    }
    // Guards against a loop that skips every scene and so passes without checking anything.
    EXPECT_GE(offers, 3);
}

}  // namespace
