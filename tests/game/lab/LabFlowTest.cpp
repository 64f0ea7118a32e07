/*
 * Drives the lab controller by calling its step and button methods directly, then compares panels,
 * log lines, sprites, preferences and slide positions with what each stage should leave behind.
 * The shared set-up gives the controller three panels, and a test that needs the egg or lemon
 * stage builds it before its first frame. Slides and panel animations run on engine time, so
 * results are read only after enough seconds have been stepped. Private counters are read through
 * the component registry, and lemonCounter is often set by hand to jump close to the end of a
 * stage.
 */
#include "LabFixture.h"

#include "app/LoadScene.h"
#include "levels/lab/LemonDrag.h"
#include "platform/store/PreferenceStore.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using platform::Image;
using platform::Prefs;

class LabFlowTest : public LabFixture {
protected:
    // The base set-up must run first, because it creates the controller object and the lab
    // component used here. Only the cleaning panel starts active, which is the state the first
    // press of Next expects.
    void SetUp() override {
        LabFixture::SetUp();
        controller->addComponent<LoadScene>();
        lab->cleaning_panel = make("CleaningPanel")->ref();
        lab->experiment_panel = make("ExperimentPanel", nullptr, false)->ref();
        lab->experiment2_panel = make("Experiment2Panel", nullptr, false)->ref();
    }
    // A message panel whose first child is the box that collapses.
    SceneObject* messagePanel(const std::string& name) {
        // The box has to be the first child, since the tests read and set the collapsing scale
        // through child(0).
        SceneObject* p = make(name);
        make("Box", p);
        return p;
    }
    // The egg panel's message, glasses, jug, salt and eggs, everything waiting off to the side.
    void buildEggPanel() {
        lab->textPanel = messagePanel("TextPanel")->ref();
        // The image hangs under the panel's box, so the message panel has to exist before this
        // line looks up child(0).
        lab->mainText = ref(image("MainText", &*lab->textPanel->transform().child(0)->gameObject().ref()));
        lab->btnText = ref(make("BtnText")->addComponent<platform::Text>());
        lab->text2 = sprite("closing");
        // Both glasses start at x -10 with their trigger colliders off. A test can therefore tell
        // that a glass was brought in from its new x (90 for the first, -100 for the second) and,
        // for the first, from its collider being on.
        for (int i = 0; i < 2; ++i) {
            SceneObject* g = boxAt("Glass" + std::to_string(i), -10.f, 0.f, 1.f, 1.f, true);
            g->getComponent<platform::BoxCollider>()->setEnabled(false);
            Glass glass;
            glass.water = ref(image("Water", g));
            glass.egg = ref(image("Egg", g));
            lab->_glass.push_back(glass);
        }
        // Each string serves as both object name and tag, so the find calls below can look the
        // objects up by name. The child order matters: Shadow is child 0 and Hint is child 1, and
        // a later test reads the hint animation through child(1).
        const char* tags[] = {"Jug", "Salt", "Egg1", "Egg2"};
        for (const char* tag : tags) {
            SceneObject* o = boxAt(tag, 10.f, 4.f);
            o->setTag(tag);
            o->getComponent<platform::BoxCollider>()->setEnabled(false);
            make("Shadow", o);
            make("Hint", o)->addComponent<platform::Animation>()->clip = loopClip("hint");
        }
        lab->jug = engine->find("Jug")->ref();
        lab->salt = engine->find("Salt")->ref();
        lab->egg1 = engine->find("Egg1")->ref();
        lab->egg2 = engine->find("Egg2")->ref();
    }
    // The lemon panel's message and the dragged lemon.
    void buildLemonStart() {
        lab->textPanel2 = messagePanel("TextPanel2")->ref();
        // The lemon starts inactive at x 0, so becoming active and reaching x -365 are both
        // visible effects of the stage starting.
        SceneObject* l = boxAt("DragLemon", 0.f, 0.f);
        l->setTag("MovingLemon");
        l->setActive(false);
        lab->dragableLemon = l->ref();
    }
    // The second tap lands 0.2 seconds after the first, while the message is still closing. The
    // further second lets the closing finish, so callers can check at once that the panel is
    // inactive.
    void tapTwiceQuickly(const std::function<void()>& press) {
        press();
        seconds(0.2);
        press();
        seconds(1.0);
    }
};

// The counter is set to a nonzero value before each of the first two presses, so the zero read
// afterwards proves that opening a panel resets it.
TEST_F(LabFlowTest, NextOpensThePanelsInOrderAndTheThirdPressLoadsTheSelectionOnce) {
    frames(1);
    lab->lemonCounter = 3;
    lab->NextBtnClicked();
    EXPECT_FALSE(lab->cleaning_panel->activeSelf());
    EXPECT_TRUE(lab->experiment_panel->activeSelf());
    EXPECT_EQ(lab->lemonCounter, 0);
    lab->lemonCounter = 5;
    lab->NextBtnClicked();
    EXPECT_FALSE(lab->experiment_panel->activeSelf());
    EXPECT_TRUE(lab->experiment2_panel->activeSelf());
    EXPECT_EQ(lab->lemonCounter, 0);
    EXPECT_EQ(count("Load New scene"), 0);
    // The third and a fourth press in the same frame: one load of the loading screen.
    lab->NextBtnClicked();
    lab->NextBtnClicked();
    EXPECT_TRUE(lab->experiment2_panel->activeSelf()) << "the fourth press changes no panel";
    // All four presses are counted although only one of them loads. The helper returns -1 for a
    // member the registry does not expose, so a renamed counter fails here instead of crashing.
    EXPECT_EQ(member(*lab, "nextBtnCounter"), 4);
    // The frames give a load requested by either press time to happen, so a second one would show
    // in the counts.
    frames(2);
    EXPECT_EQ(count("Load New scene"), 1);
    EXPECT_EQ(sceneOps("load", "1.1.LoadingScreen"), 1);
}

// The holder stands at x 10 and the child at local x 1, so the world x is 11 and the two printed
// vectors cannot be confused.
TEST_F(LabFlowTest, ThePositionDiagnosticLogsLocalBeforeWorldAndNothingWithBothOff) {
    SceneObject* holder = make("Holder");
    holder->transform().setPosition({10.f, 0.f, 0.f});
    SceneObject* watched = make("Watched", holder);
    watched->transform().setLocalPosition({1.f, 2.f, 3.f});
    lab->positionObj = watched->ref();
    const std::string local = "(1.00, 2.00, 3.00)", world = "(11.00, 2.00, 3.00)";
    // The last field is the text expected in the log, empty when nothing may be printed. With both
    // flags on only the local line is expected, so the world count must be zero.
    struct Row {
        bool printPos, local, world;
        std::string line;
    } rows[] = {
        {true, true, true, local}, {true, false, true, world}, {true, false, false, ""}, {false, true, true, ""}};
    for (const Row& r : rows) {
        lab->printPos = r.printPos;
        lab->local = r.local;
        lab->world = r.world;
        // Clearing the log for each row keeps earlier lines out of the count. Three frames then
        // give exactly three lines, one per frame.
        platform::Log::clear();
        frames(3);
        const std::string label = std::to_string(r.printPos) + std::to_string(r.local) + std::to_string(r.world);
        EXPECT_EQ(count(local), r.line == local ? 3 : 0) << label;
        EXPECT_EQ(count(world), r.line == world ? 3 : 0) << label;
    }
}

TEST_F(LabFlowTest, ADoubleTapOnTheFirstMessageStillBringsTheGlassAndJugAndNoNext) {
    buildEggPanel();
    frames(1);
    tapTwiceQuickly([this] { lab->TextPanelOkClicked(); });
    EXPECT_FALSE(lab->textPanel->activeSelf());
    EXPECT_FALSE(lab->next->activeSelf()) << "the experiment is not skipped";
    // The second tap must not be counted. A count of 2 would mean it had been taken for the
    // closing message's tap, which is the one that leads on to Next.
    EXPECT_EQ(member(*lab, "okClickCount"), 1);
    seconds(2.5);
    EXPECT_NEAR(engine->find("Glass0")->transform().localPosition().x, 90.f, 1e-3f);
    EXPECT_NEAR(lab->jug->transform().localPosition().x, 327.f, 1e-3f);
    EXPECT_TRUE(engine->find("Glass0")->getComponent<platform::BoxCollider>()->enabled());
    EXPECT_NE(lab->jug->getComponent<LemonDrag>(), nullptr);
    EXPECT_TRUE(lab->jug->transform().child(1)->gameObject().getComponent<platform::Animation>()->isPlaying());
}

// Only the lemon objects are built here, so the egg panel's references stay unset and its step
// would have nothing to move.
TEST_F(LabFlowTest, ADoubleTapOnTheLemonMessageStartsTheLemonStageExactlyOnce) {
    buildLemonStart();
    frames(1);
    lab->experiment2_panel->setActive(true);
    tapTwiceQuickly([this] { lab->TextPanelOkClicked_2(); });
    EXPECT_FALSE(lab->textPanel2->activeSelf());
    // "Egg1" is the line CallNextItem logs on its first step, so a count of zero shows that this
    // button does not go through it.
    EXPECT_EQ(count("Egg1"), 0) << "the egg panel's step does not run";
    EXPECT_EQ(lab->lemonCounter, 0);
    seconds(1.0);
    EXPECT_TRUE(lab->dragableLemon->activeSelf());
    EXPECT_NEAR(lab->dragableLemon->transform().localPosition().x, -365.f, 1e-3f);
    // The components are counted one by one because getComponent returns a single match and would
    // hide a second drag component added by the second tap.
    int drags = 0;
    for (auto& c : lab->dragableLemon->components())
        if (dynamic_cast<LemonDrag*>(c.get())) ++drags;
    EXPECT_EQ(drags, 1);
}

TEST_F(LabFlowTest, EachStepBringsTheNextObjectAndTheFifthShowsTheClosingMessage) {
    buildEggPanel();
    frames(1);
    // Puts the panel in the state a dismissed first message leaves: inactive, with its box
    // flattened to a y scale of 0. The fifth step has to undo both.
    lab->textPanel->setActive(false);
    lab->textPanel->transform().child(0)->setLocalScale(glm::vec3(1.f, 0.f, 0.f));
    struct Step {
        const char* log;
        const char* moved;
        float x;
    };
    // Log text and object name are kept apart because they differ for the salt, logged as "salt"
    // but named "Salt". The rows must stay in the controller's own order, since CallNextItem takes
    // no argument.
    const std::vector<Step> steps = {
        {"Egg1", "Egg1", 327.f}, {"Jug", "Jug", 327.f}, {"salt", "Salt", -300.f}, {"Egg2", "Egg2", -300.f}};
    for (const Step& s : steps) {
        lab->CallNextItem();
        EXPECT_EQ(count(s.log), 1) << s.log;
        // Each slide needs to end before its x is read and before the next step starts.
        seconds(1.1);
        SceneObject* o = engine->find(s.moved);
        EXPECT_NEAR(o->transform().localPosition().x, s.x, 1e-3f) << s.moved;
        EXPECT_TRUE(o->getComponent<platform::BoxCollider>()->enabled()) << s.moved;
        EXPECT_NE(o->getComponent<LemonDrag>(), nullptr) << s.moved;
    }
    EXPECT_NEAR(engine->find("Glass1")->transform().localPosition().x, -100.f, 1e-3f)
        << "the second glass came with the jug";
    EXPECT_EQ(engine->find("Glass1")->getComponent<LemonDrag>(), nullptr) << "a glass is not draggable";
    EXPECT_FALSE(lab->textPanel->activeSelf()) << "the first message stays until the fifth step";
    lab->CallNextItem();
    EXPECT_EQ(count("Activate Panel"), 1);
    EXPECT_TRUE(lab->textPanel->activeSelf());
    EXPECT_EQ(lab->btnText->text, " OK ");
    EXPECT_EQ(lab->mainText->sprite->name, "closing");
    EXPECT_EQ(particlePlays("endtask_tobrin"), 1);
    // Time for the box to grow from y scale 0 back to full size.
    seconds(1.6);
    EXPECT_EQ(lab->textPanel->transform().child(0)->localScale(), glm::vec3(1.f));
    // A sixth call has no step left and only has to log that nothing matched.
    lab->CallNextItem();
    EXPECT_EQ(count("NotMatched"), 1);
}

TEST_F(LabFlowTest, TheLastBigWireLightsTheBulbAndOpensBasketballOnlyTheFirstTime) {
    auto* offer = controller->addComponent<RewardedVideoScript>();
    offer->levelUnlockPopup = make("LevelUnlockPopup", nullptr, false)->ref();
    offer->videoAdButton = make("VideoAdButton")->ref();
    lab->bulb = ref(image("Bulb"));
    lab->bulbGlow = sprite("glow");
    frames(1);
    // With the counter at 2 a single call completes the stage, so the earlier wires need not be
    // played through.
    lab->lemonCounter = 2;
    lab->BigWireMovement();
    EXPECT_EQ(Prefs::GetInt("Unlock_BasketBall"), 1);
    EXPECT_EQ(count("BigWire Complete : Glow Bulb : Unlock BasketBall"), 1);
    EXPECT_TRUE(offer->levelUnlockPopup->activeSelf());
    EXPECT_FALSE(offer->videoAdButton->activeSelf());
    EXPECT_EQ(lab->bulb->sprite->name, "glow");
    EXPECT_TRUE(lab->next->activeSelf());
    EXPECT_EQ(lab->lemonCounter, 0);

    // Completed again with basketball open: the bulb glows, nothing is unlocked again.
    offer->levelUnlockPopup->setActive(false);
    // Every visible result is put back to its opposite, so the second completion has to produce
    // the glow and Next again, while a repeated unlock would show in the popup and the video
    // button.
    offer->videoAdButton->setActive(true);
    lab->next->setActive(false);
    lab->bulb->sprite = sprite("off");
    lab->lemonCounter = 2;
    lab->BigWireMovement();
    EXPECT_EQ(count("BigWire Complete : Glow Bulb : Unlock BasketBall"), 1);
    EXPECT_FALSE(offer->levelUnlockPopup->activeSelf());
    EXPECT_TRUE(offer->videoAdButton->activeSelf());
    EXPECT_EQ(lab->bulb->sprite->name, "glow");
    EXPECT_TRUE(lab->next->activeSelf());
    // The stored value would be 1 after one write or two, so the transcript is searched for the
    // number of writes to this key.
    int writes = 0;
    for (auto& e : engine->transcript().eventsOfType("pref"))
        if (e.value("key", "") == "Unlock_BasketBall") ++writes;
    EXPECT_EQ(writes, 1);
}

// No rewarded video component is added, so completion must get past the missing popup and button
// and still unlock, light the bulb and show Next.
TEST_F(LabFlowTest, WithoutAnOfferInTheSceneTheBulbStillLightsAndNextShows) {
    lab->bulb = ref(image("Bulb"));
    lab->bulbGlow = sprite("glow");
    frames(1);
    lab->lemonCounter = 2;
    lab->BigWireMovement();
    EXPECT_EQ(Prefs::GetInt("Unlock_BasketBall"), 1);
    EXPECT_EQ(lab->bulb->sprite->name, "glow");
    EXPECT_TRUE(lab->next->activeSelf());
}

TEST_F(LabFlowTest, BoundMovingFindsItsObjectByPathOrNameAndWarnsOfNone) {
    buildEggPanel();
    frames(1);
    auto& registry = platform::Registry::global();
    // The method is called by its bound name with a text and a number, as scene data would do it:
    // first with a path starting with a slash, then with a plain name. The third call must also
    // return true, because an unknown object only causes a warning and does not fail the call.
    ASSERT_TRUE(registry.call(*lab, "Moving", platform::MethodArgs{std::string("/Salt"), -300.f}));
    ASSERT_TRUE(registry.call(*lab, "Moving", platform::MethodArgs{std::string("Egg2"), 200.f}));
    ASSERT_TRUE(registry.call(*lab, "Moving", platform::MethodArgs{std::string("NoSuchThing"), 1.f}));
    seconds(1.1);
    EXPECT_NEAR(lab->salt->transform().localPosition().x, -300.f, 1e-3f);
    EXPECT_NEAR(lab->egg2->transform().localPosition().x, 200.f, 1e-3f);
    EXPECT_NE(lab->salt->getComponent<LemonDrag>(), nullptr);
    EXPECT_EQ(count("LabControlller.Moving: no object \"NoSuchThing\""), 1);
}

}  // namespace
