/*
 * Plays the kitchen level on a scene built in code, by calling the button handlers directly and
 * letting simulated time pass between them. build() wires a Kitchen with two customers, a pizza
 * station with its oven, and a juice station. makePizza() and makeJuice() then walk a whole
 * station for the tests that care about serving. The customer number is static and links one
 * kitchen to the next, while nextClickCount tells the Next button what to do. Waits run slightly
 * longer than the step they cover, so the calls must stay in this order.
 */
#include "../classroom/ClassroomFixture.h"

#include "app/LoadScene.h"
#include "levels/kitchen/JuicerColliderHandler.h"
#include "levels/kitchen/Kitchen.h"
#include "platform/media/Animator.h"
#include "platform/physics/Physics3D.h"
#include "platform/render/ShinyEffect.h"
#include "platform/store/PreferenceStore.h"

#include <string>

using platform::Prefs;

namespace {

// A kitchen built in code: two customers off screen, both stations and the oven.
class KitchenTest : public ClassroomFixture {
protected:
    void SetUp() override {
        ClassroomFixture::SetUp();
        // The number is static, so a value left by another test would bring in the wrong customer.
        Kitchen::characterNumber = 0;
    }
    void TearDown() override {
        Kitchen::characterNumber = 0;
        ClassroomFixture::TearDown();
    }

    // With shine set, the button also gets the effect that the pizza station switches on and off
    // together with the button.
    platform::Button* button(const std::string& name, SceneObject* parent = nullptr, bool shine = false) {
        SceneObject* o = make(name, parent);
        if (shine) o->addComponent<platform::ShinyEffect>();
        return o->addComponent<platform::Button>();
    }

    // Fields are filled in before the first frame runs, so Kitchen starts with its references in
    // place. Passing false leaves that first frame to the caller.
    void build(bool start = true) {
        buildController();
        k = controller->addComponent<Kitchen>();
        controller->addComponent<LoadScene>();
        k->next = make("Next", nullptr, false)->ref();
        k->pizzaPanel = make("PizzaPanel", nullptr, false)->ref();
        k->ovenPanel = make("OvenPanel", nullptr, false)->ref();
        k->JuicePanel = make("JuicePanel", nullptr, false)->ref();
        k->pizza = ref(button("PizzaBtn"));
        k->juicer = ref(button("JuicerBtn"));
        // Both station buttons start disabled. A test that later finds them enabled knows that the
        // customer's arrival did it.
        k->pizza->setEnabled(false);
        k->juicer->setEnabled(false);
        for (int i = 0; i < 2; ++i) {
            SceneObject* figure = make("Customer" + std::to_string(i));
            // 1200 is the waiting place off screen. The customer being served moves to 0 and later
            // leaves to -1200, so the x position alone tells where a figure is in its visit.
            figure->transform().setLocalPosition({1200.f, 0.f, 0.f});
            Character_Kitchen c;
            c.id = "c" + std::to_string(i);
            c.thinkBubble = ref(image("Bubble" + std::to_string(i), figure));
            // The bubble starts closed, at scale zero. The wishes are its children and open and
            // close with it.
            c.thinkBubble->transform().setLocalScale(glm::vec3(0.f));
            c.bubbleItem1 = ref(image("Wish1", &c.thinkBubble->gameObject()));
            c.bubbleItem2 = ref(image("Wish2", &c.thinkBubble->gameObject()));
            c.JuiceLayer = ref(image("Glass", figure, false));
            c.pizza = make("Pizza", figure, false)->ref();
            k->_char.push_back(c);
        }
        SceneObject* burst = make("endtask_tobrin");
        // With play on awake off, a later count of plays comes from the end of the level alone.
        burst->addComponent<platform::ParticleSystem>()->playOnAwake = false;

        // Pizza station.
        for (int i = 0; i < 4; ++i) k->GridButton.push_back(ref(button("Grid" + std::to_string(i), nullptr, true)));
        // Only the first step of the pizza is open at the start. The later buttons wait for the
        // step before them.
        for (int i = 1; i < 4; ++i) k->GridButton[static_cast<size_t>(i)]->setEnabled(false);
        SceneObject* dough = make("Dough");
        k->dowFlattig = ref(dough->addComponent<platform::Animator>());
        SceneObject* pin = make("Pin", dough, false);
        pinBox = pin->addComponent<platform::BoxCollider>();
        // The pin's collider decides whether it can be touched. It starts disabled, and the test
        // keeps a pointer to it to watch when a touch is awaited.
        pinBox->setEnabled(false);
        SceneObject* rollSound = make("RollSound");
        rollSound->addComponent<platform::AudioSource>()->clip = clip("roll");
        k->balonIndicator = make("BalonIndicator", rollSound, false)->ref();
        k->doughToping1 = make("Topping1")->ref();
        k->doughToping2 = make("Topping2")->ref();
        k->salad = ref(image("Salad"));
        k->salad->setEnabled(false);
        k->ovenDoor = ref(image("OvenDoor"));
        k->ovenDoor->gameObject().addComponent<platform::Button>();
        k->ovenPizza = make("OvenPizza", nullptr, false)->ref();
        SceneObject* timer = make("Timer");
        k->ovenTimmerText = ref(timer->addComponent<platform::Text>());
        timer->addComponent<platform::AudioSource>()->clip = clip("tick");
        k->ovenLight = make("OvenLight", nullptr, false)->ref();
        k->ovenFan = make("OvenFan")->ref();
        k->indicator4 = make("Indicator4")->ref();

        // Juice station.
        SceneObject* slide = make("JugSlide");
        k->Jug = ref(make("Jug", slide)->addComponent<platform::Animation>());
        k->glass = make("GlassOnCounter", nullptr, false)->ref();
        for (int i = 0; i < 2; ++i) k->fruiteCutSlices.push_back(ref(image("Slice" + std::to_string(i))));
        // The per-fruit lists run in parallel: entry 0 is the orange and entry 1 the apple in the
        // sprites, the buttons and the colours below. Adding a fruit means adding to all of them.
        for (const char* f : {"orange", "apple"}) {
            k->fruiteSprites.push_back(sprite(std::string(f) + "_slice"));
            k->layerSprite.push_back(sprite(std::string(f) + "_layer"));
            k->_glassJuiceLayerSprites.push_back(sprite(std::string(f) + "_glass"));
            platform::Button* b = button(std::string("Fruit_") + f, nullptr, true);
            b->gameObject().setActive(false);
            k->fruiteGridBtns.push_back(ref(b));
        }
        k->juiceColor = {platform::Color(1, 0.6f, 0, 1), platform::Color(0.6f, 1, 0, 1)};
        k->juiceLayer = ref(image("JuiceLayer"));
        // The juice starts fully transparent, so a later alpha of 1 proves that the juicer filled
        // the jug.
        k->juiceLayer->color.a = 0.f;
        k->glassJuiceLayer = ref(image("GlassJuice"));
        k->jugJuiceParticle = ref(make("Stream")->addComponent<platform::ParticleSystem>());
        k->juiceCap = ref(button("Lid"));
        k->juiceCap->gameObject().setActive(false);
        k->juiceBtn = ref(button("RunBtn"));
        k->juiceBtn->setEnabled(false);
        k->juiceBtn->gameObject().addComponent<platform::AudioSource>()->clip = clip("run");
        k->waterJug = make("Water", nullptr, false)->ref();
        k->jugWaterLayer = ref(image("WaterLayer"));
        k->indicator1 = make("Indicator1", nullptr, false)->ref();
        k->indicator2 = make("Indicator2", nullptr, false)->ref();
        k->indicator3 = make("Indicator3", nullptr, false)->ref();
        if (start) frames(1);
    }
    Character_Kitchen& c(int i) { return k->_char[static_cast<size_t>(i)]; }

    // Walks the pizza station from its button to the served pizza.
    void makePizza() {
        // The waits cover 2.3 s for each of three dough steps, 1.1 s for each topping and 21.2 s
        // for the oven, which is about one second for the door and twenty for the countdown. The
        // first Next opens the oven panel and the second serves, because the finished steps raise
        // nextClickCount from 1 to 2.
        k->PizzaBtnClicked();
        k->BalonBtnClicked();
        seconds(2.3);
        k->BlonClicked();
        seconds(2.3);
        k->BlonClicked();
        seconds(2.3);
        k->Toping2Clicked();
        seconds(1.1);
        k->Toping3Clicked();
        seconds(1.1);
        k->Toping4Clicked();
        seconds(1.1);
        k->NextBtnClicked();
        k->OvenDoorClicked();
        seconds(21.2);
        k->NextBtnClicked();
    }
    // Walks the juice station from its button to the served juice.
    void makeJuice(int fruit = 0) {
        // No water jug is dragged in this walk, so the lid is shown by hand. In the full flow the
        // end of the second juicer animation shows it.
        k->MainJuiceBtnClicked();
        k->juiceCap->gameObject().setActive(true);
        k->CapClicked();
        seconds(1.1);
        k->FruiteSelection(fruit);
        // The lid is touched three times in all: to take it off before the fruit, to put it back
        // after the fruit, and to pour at the end. Each touch depends on the stage reached, so
        // none can be left out.
        k->CapClicked();
        seconds(2.2);
        k->JuicerBtnClicked();
        seconds(3.1);
        // The second press needs the longest wait of the two, about three seconds of juicing and
        // then one for the jug's slide. The lid answers again after that.
        k->JuicerBtnClicked();
        seconds(4.3);
        k->CapClicked();
        seconds(4.1);
        k->NextBtnClicked();
    }

    Kitchen* k = nullptr;
    platform::BoxCollider* pinBox = nullptr;
};

TEST_F(KitchenTest, CustomerWalksInOpensBubbleAndOffersBothStations) {
    build();
    // The walk takes about one second and the opening of the bubble another. The stations stay
    // disabled at the first stop and are enabled at the second, so they wait for the bubble.
    seconds(1.05);
    EXPECT_FLOAT_EQ(c(0).thinkBubble->transform().parent()->localPosition().x, 0.f);
    EXPECT_FALSE(k->pizza->enabled());
    seconds(1.05);
    // An open bubble has x scale -1, which mirrors it. Comparing with plain ones would fail.
    EXPECT_EQ(c(0).thinkBubble->transform().localScale(), glm::vec3(-1.f, 1.f, 1.f));
    EXPECT_TRUE(k->pizza->enabled());
    EXPECT_TRUE(k->juicer->enabled());
    // The second customer stays outside.
    EXPECT_FLOAT_EQ(c(1).thinkBubble->transform().parent()->localPosition().x, 1200.f);
}

TEST_F(KitchenTest, PizzaStationEnablesOnlyTheNextStep) {
    build();
    seconds(2.1);
    auto enabled = [&](int i) { return k->GridButton[static_cast<size_t>(i)]->enabled(); };
    auto shining = [&](int i) {
        return k->GridButton[static_cast<size_t>(i)]->getComponent<platform::ShinyEffect>()->enabled();
    };
    k->PizzaBtnClicked();
    EXPECT_TRUE(shown(k->pizzaPanel));
    k->BalonBtnClicked();
    // While the dough animates nothing on the grid can be pressed, so steps can't overlap.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(enabled(i)) << i;
    EXPECT_FALSE(shining(0));
    EXPECT_FALSE(pinBox->enabled());
    seconds(2.3);
    EXPECT_TRUE(pinBox->enabled());
    EXPECT_TRUE(shown(k->balonIndicator));
    // A touch takes the collider away at once, which keeps a second touch from landing during the
    // roll. It comes back once, for the second roll.
    k->BlonClicked();
    EXPECT_FALSE(pinBox->enabled());
    EXPECT_FALSE(shown(k->balonIndicator));
    seconds(2.3);
    EXPECT_TRUE(pinBox->enabled());
    k->BlonClicked();
    seconds(2.3);
    EXPECT_FALSE(pinBox->enabled()) << "no third touch is awaited";
    // Before each step exactly one button is enabled, the one whose index equals the step. The
    // handler names run one ahead of the index: step 1 is button 1 and calls Toping2Clicked.
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE(step);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(enabled(i), i == step) << i;
        EXPECT_TRUE(shining(step));
        if (step == 1) k->Toping2Clicked();
        if (step == 2) k->Toping3Clicked();
        if (step == 3) k->Toping4Clicked();
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(enabled(i)) << "while it grows " << i;
        EXPECT_FALSE(shining(step));
        seconds(1.1);
    }
    EXPECT_EQ(k->doughToping1->transform().localScale(), glm::vec3(1.f));
    EXPECT_FLOAT_EQ(k->salad->transform().localPosition().y, 8.f);
    // Value 1 makes the next press of Next lead to the oven.
    EXPECT_EQ(k->nextClickCount, 1);
    EXPECT_TRUE(shown(k->next));

    // A third touch only hides the hint and rolls the sound.
    k->balonIndicator->setActive(true);
    k->BlonClicked();
    EXPECT_FALSE(shown(k->balonIndicator));
    // The counter still rises on the extra touch, but nextClickCount stays at 1, so the finished
    // station isn't disturbed.
    EXPECT_EQ(k->balonClickedCount, 3);
    EXPECT_EQ(k->nextClickCount, 1);
}

TEST_F(KitchenTest, OvenTimerCountsTwentyValuesAndOnlyThenServes) {
    build();
    seconds(2.1);
    EXPECT_EQ(Kitchen::ovenTimerText(19), "00:19");
    // Seconds under ten aren't padded: 5 gives "00:5", not "00:05".
    EXPECT_EQ(Kitchen::ovenTimerText(5), "00:5");
    EXPECT_EQ(Kitchen::ovenTimerText(0), "00:0");

    // Setting the counter by hand skips the pizza station, as if the last topping had just been
    // placed.
    k->nextClickCount = 1;
    k->NextBtnClicked();
    EXPECT_TRUE(shown(k->ovenPanel));
    k->OvenDoorClicked();
    // Opening the door hides its image and disables its button, so it can't be opened twice.
    EXPECT_FALSE(k->ovenDoor->enabled());
    EXPECT_FALSE(k->ovenDoor->getComponent<platform::Button>()->enabled());
    EXPECT_FALSE(shown(k->indicator4));
    // At 60 frames a second this is one second and one frame, just past the moment when the door
    // shuts again and baking begins.
    frames(61);
    EXPECT_TRUE(k->ovenDoor->enabled()) << "door shut while baking";
    EXPECT_EQ(k->ovenPizza->transform().localPosition(), glm::vec3(-18.f, -81.f, 0.f));
    EXPECT_TRUE(k->fanMovemnet);
    EXPECT_TRUE(shown(k->ovenLight));
    std::vector<std::string> seen;
    // The text is sampled on each frame for 21 seconds and stored when it changes. Counting from
    // 19 down to 0 gives twenty values, so entry 10 is 19 - 10 = 9.
    for (int i = 0; i < 21 * 60; ++i) {
        const std::string& t = k->ovenTimmerText->text;
        if (seen.empty() || seen.back() != t) seen.push_back(t);
        // Frame 600 is about ten seconds in, in the middle of the countdown. The counter is still
        // 1 there, so pressing Next can't serve a pizza that is still baking.
        if (i == 600) {
            // Next with value 1 during baking re-opens the oven panel only.
            k->NextBtnClicked();
            EXPECT_FALSE(c(0).pizzaServe);
        }
        frames(1);
    }
    ASSERT_EQ(seen.size(), 20u);
    EXPECT_EQ(seen.front(), "00:19");
    EXPECT_EQ(seen[10], "00:9");
    EXPECT_EQ(seen.back(), "00:0");
    EXPECT_FALSE(k->fanMovemnet);
    EXPECT_FALSE(k->ovenDoor->enabled());
    EXPECT_FALSE(shown(k->ovenLight));
    // The end of the countdown moves the counter to 2, and that value makes Next serve.
    EXPECT_EQ(k->nextClickCount, 2);

    k->NextBtnClicked();
    EXPECT_TRUE(c(0).pizzaServe);
    EXPECT_TRUE(shown(c(0).pizza));
    EXPECT_FALSE(shown(k->ovenPanel));
    EXPECT_EQ(count(" Serve Pizza "), 1);
    k->NextBtnClicked();
    EXPECT_EQ(count(" Serve Pizza "), 1) << "a served pizza is not served again";
}

TEST_F(KitchenTest, JuiceStationFromWaterToServing) {
    build();
    seconds(2.1);
    SceneObject* juicerObject = make("Juicer");
    auto* anim = juicerObject->addComponent<platform::Animation>();
    // The clip is a bare one with a name and a length. The name has to match the one that the
    // handler plays.
    auto water = std::make_shared<platform::AnimationClip>();
    water->name = "Water Into Jug";
    water->length = 1.f;
    anim->AddClip(water);
    auto* handler = juicerObject->addComponent<JuicerColliderHandler>();
    frames(1);
    // The handler found the Kitchen by itself; the test never assigns it.
    EXPECT_EQ(handler->mainScript.get(), k);

    SceneObject* spoon = make("Spoon");
    SceneObject* jug = make("WaterJug");
    jug->setTag("Jug");
    // The spoon has no Jug tag, so the contact is logged and the spoon stays. The tagged jug that
    // follows is hidden and starts the water.
    handler->OnTriggerEnter(spoon->addComponent<platform::BoxCollider>());
    EXPECT_EQ(count("Collide  : Spoon"), 1);
    EXPECT_TRUE(spoon->activeSelf());
    handler->OnTriggerEnter(jug->addComponent<platform::BoxCollider>());
    EXPECT_FALSE(jug->activeSelf());
    EXPECT_TRUE(anim->IsPlaying("Water Into Jug"));
    // The bare clip carries no events, so the two completion callbacks are called by hand in the
    // order they follow each other.
    handler->Animation_1Completed();
    EXPECT_TRUE(shown(k->waterJug));
    handler->Animation_2Completed();
    EXPECT_TRUE(shown(k->juiceCap));
    EXPECT_TRUE(shown(k->indicator2));

    k->MainJuiceBtnClicked();
    k->CapClicked();
    EXPECT_FALSE(k->juiceCap->enabled());
    seconds(1.1);
    EXPECT_FALSE(shown(k->juiceCap)) << "the lid is off";
    for (auto& b : k->fruiteGridBtns) EXPECT_TRUE(shown(b) && b->enabled());

    k->FruiteSelection(5);  // no such fruit: nothing changes
    EXPECT_TRUE(shown(k->fruiteGridBtns[0]));
    k->FruiteSelection(1);
    // Fruit 1 takes entry 1 of each list, so the slices, the jug layer, the glass and the stream
    // agree on apple.
    EXPECT_EQ(k->fruiteCutSlices[0]->sprite->name, "apple_slice");
    EXPECT_EQ(k->juiceLayer->sprite->name, "apple_layer");
    EXPECT_EQ(c(0).JuiceLayer->sprite->name, "apple_glass");
    EXPECT_EQ(k->jugJuiceParticle->startColor, k->juiceColor[1]);
    for (auto& b : k->fruiteGridBtns) EXPECT_FALSE(shown(b));
    EXPECT_TRUE(shown(k->juiceCap)) << "the lid is back to be put on";
    EXPECT_TRUE(k->juiceCap->enabled());

    k->CapClicked();
    seconds(2.2);
    // The run button opens only after the lid is back on and its animation has ended.
    EXPECT_TRUE(k->juiceBtn->enabled());
    EXPECT_TRUE(shown(k->indicator3));
    k->JuicerBtnClicked();
    EXPECT_FALSE(shown(k->indicator3));
    seconds(3.1);
    k->JuicerBtnClicked();
    seconds(3.1);
    // By the end of the second run the slices have faded out, the juice has faded in and the water
    // has thinned to 0.4 and been switched off. The tolerance allows for rounding in the fades.
    EXPECT_NEAR(k->fruiteCutSlices[0]->color.a, 0.f, 1e-4);
    EXPECT_NEAR(k->juiceLayer->color.a, 1.f, 1e-4);
    EXPECT_NEAR(k->jugWaterLayer->color.a, 0.4f, 1e-4);
    EXPECT_FALSE(k->jugWaterLayer->enabled());
    // The counter reads 3 after two presses, so don't take it for the number of presses.
    EXPECT_EQ(k->juicerBtnCounter, 3);
    EXPECT_FALSE(k->juiceBtn->enabled());
    seconds(1.1);
    EXPECT_FLOAT_EQ(k->Jug->transform().parent()->localPosition().x, 150.f);
    EXPECT_TRUE(shown(k->glass));
    EXPECT_TRUE(k->juiceCap->enabled());

    k->CapClicked();
    // Next gets its new meaning when the pouring is over, not when the lid is touched. Value 3
    // serves the juice.
    EXPECT_EQ(k->nextClickCount, 0);
    seconds(4.1);
    EXPECT_EQ(k->nextClickCount, 3);
    EXPECT_TRUE(shown(k->next));
    k->NextBtnClicked();
    EXPECT_TRUE(c(0).juiceServe);
    EXPECT_TRUE(shown(c(0).JuiceLayer));
    EXPECT_EQ(count(" Serve Juice "), 1);
    k->NextBtnClicked();
    EXPECT_EQ(count(" Serve Juice "), 1);

    // A fourth lid touch only hides the hints and disables the lid.
    k->indicator1->setActive(true);
    // The lid is already disabled by now, so it is enabled by hand to see the extra touch disable
    // it again.
    k->juiceCap->setEnabled(true);
    k->CapClicked();
    EXPECT_FALSE(shown(k->indicator1));
    EXPECT_FALSE(k->juiceCap->enabled());
}

TEST_F(KitchenTest, BothOrdersServeAndTheCustomerLeavesOnce) {
    // Pizza and juice share Next and its counter, so both orders are played in full to show that
    // neither station depends on the other having gone first.
    for (bool pizzaFirst : {true, false}) {
        SCOPED_TRACE(pizzaFirst ? "pizza first" : "juice first");
        Kitchen::characterNumber = 0;
        build();
        seconds(2.1);
        if (pizzaFirst)
            makePizza();
        else
            makeJuice();
        // After the first dish at least one of the two wishes must be gone from the bubble.
        EXPECT_FALSE(shown(c(0).bubbleItem1) && shown(c(0).bubbleItem2));
        if (pizzaFirst)
            makeJuice();
        else
            makePizza();
        EXPECT_TRUE(c(0).pizzaServe && c(0).juiceServe);
        // More presses of Next while the customer goes: one departure only.
        k->NextBtnClicked();
        k->NextBtnClicked();
        seconds(1.05);
        // The departure runs in stages: the bubble closes in about a second, the figure walks to
        // -1200 in another, and the customer number changes up to two seconds later.
        EXPECT_EQ(c(0).thinkBubble->transform().localScale(), glm::vec3(0.f));
        seconds(1.05);
        EXPECT_FLOAT_EQ(c(0).thinkBubble->transform().parent()->localPosition().x, -1200.f);
        EXPECT_EQ(Kitchen::characterNumber, 0);
        seconds(2.1);
        EXPECT_EQ(Kitchen::characterNumber, 1) << "the kitchen starts again with customer 1";
        // A second departure started by the extra presses would move the number again during these
        // three seconds.
        seconds(3);
        EXPECT_EQ(Kitchen::characterNumber, 1);
        // The fixture is rebuilt by hand for the second pass. After this, k points into the old
        // scene until build() sets it again.
        engine = nullptr;
        SetUp();
        Kitchen::characterNumber = 0;
    }
}

TEST_F(KitchenTest, SecondCustomerCompletesTheLevelAndUnlocksTheLabOnce) {
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        // A return visit finds the lab open already.
        if (visit == 1) Prefs::SetInt("Unlock_Lab", 1);
        // The number must be set before build(), because the kitchen brings in the customer it
        // finds there on its first frame.
        Kitchen::characterNumber = 1;
        build();
        seconds(2.1);
        EXPECT_FLOAT_EQ(c(1).thinkBubble->transform().parent()->localPosition().x, 0.f);
        EXPECT_FLOAT_EQ(c(0).thinkBubble->transform().parent()->localPosition().x, 1200.f);
        makeJuice(0);
        makePizza();
        seconds(2.1);
        // The last customer takes the number back to 0, so the next visit starts with the first
        // customer. Value 4 marks the finished level, and Next stays visible.
        EXPECT_EQ(Kitchen::characterNumber, 0);
        EXPECT_EQ(k->nextClickCount, 4);
        EXPECT_TRUE(shown(k->next));
        EXPECT_EQ(Prefs::GetInt("Unlock_Lab"), 1);
        // The log line and the popup appear just when the lab was still locked. The closing
        // particles play on both visits.
        EXPECT_EQ(count("LevelCompleted : Unlock Lab"), visit == 0 ? 1 : 0);
        EXPECT_EQ(shown(offer->levelUnlockPopup), visit == 0);
        EXPECT_EQ(particlePlays("endtask_tobrin"), 1);
        engine = nullptr;
        // The base SetUp is called directly, which skips the reset of the customer number. The
        // loop sets the number itself.
        ClassroomFixture::SetUp();
    }
}

TEST_F(KitchenTest, LeavingDuringCustomerOneBringsCustomerOneBack) {
    build();
    seconds(2.1);
    makePizza();
    makeJuice();
    // The departure takes a little over four seconds, so by now the number has moved on while the
    // old scene is still there.
    seconds(4.5);
    EXPECT_EQ(Kitchen::characterNumber, 1);
    // The child leaves now for the menu; back in the kitchen, customer 1 is served.
    engine->loadSceneNow("1.MainMenu");
    frames(2);
    // The number survives the trip through the menu because it is static, so this new kitchen
    // starts with customer 1.
    build();
    seconds(2.1);
    EXPECT_FLOAT_EQ(c(1).thinkBubble->transform().parent()->localPosition().x, 0.f);
    EXPECT_TRUE(k->pizza->enabled());
}

}  // namespace
