/*
 * Runs an Animator through a small state graph, stepping the engine a known number of frames and
 * checking which state it is in, what the state's clip wrote to a probe component and which
 * "animation" events were recorded. The fixture parses the graph against a catalog it has just
 * filled with clips and leaves the object inactive. Each behaviour test therefore activates the
 * object itself, sets parameters and steps frames, because transitions are evaluated as frames
 * pass. The last test reads controller files from a temporary folder instead and checks the
 * reported problems by line.
 */
#include "MediaFixture.h"

using namespace media_test;

namespace {

// Count starts at 2, and the from-any transition needs more than 3, so it stays quiet until a test
// raises the number. SecondTime starts true and blocks Idle -> Roll, so a test must change both
// bools to leave Idle.
const char* kDough = R"({"name": "Dough",
    "parameters": [{"name": "SecondTime", "type": "bool", "default": true}, {"name": "Next", "type": "bool"},
                   {"name": "Go", "type": "trigger"}, {"name": "Count", "type": "int", "default": 2}],
    "defaultState": "Idle",
    "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Roll", "clip": "Roll"}, {"name": "Back", "clip": "Back"},
               {"name": "Counted"}],
    "transitions": [
        {"from": "Idle", "to": "Roll", "conditions": [{"parameter": "Next", "value": true},
                                                      {"parameter": "SecondTime", "value": false}]},
        {"from": "Roll", "to": "Back", "exitTime": 1},
        {"from": "Back", "to": "Idle", "conditions": [{"parameter": "Go"}]},
        {"from": "Any", "to": "Counted", "conditions": [{"parameter": "Count", "mode": "greater", "value": 3}]}]})";

class AnimatorTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        // The clips go into the catalog before the controller is parsed, because parsing looks up
        // each state's clip by name and reports a missing one as a problem, which here fails the
        // test.
        catalog.add(AnimationClip::kKind, clipFrom(R"({"name": "Idle", "wrapMode": "Loop", "length": 1})"));
        catalog.add(
            AnimationClip::kKind,
            clipFrom(R"({"name": "Roll", "curves": [{"property": "MediaProbe.value", "keys": [[0, 0], [0.5, 1]]}],
                                 "endEvent": "Done"})"));
        catalog.add(AnimationClip::kKind, clipFrom(R"({"name": "Back", "length": 0.2})"));
        controller = parseAnimatorController(nlohmann::json::parse(kDough), catalog,
                                             [](const nlohmann::json&, const std::string& m) { ADD_FAILURE() << m; });
        ASSERT_TRUE(controller);
        // Built inactive so that the probe, the animator and its controller are in place before
        // anything wakes. Tests choose the moment of activation.
        SceneObject* o = dormant("DoughFlat");
        probe = o->addComponent<Probe>();
        animator = o->addComponent<Animator>();
        animator->controller = controller;
    }

    // State names in the order they were entered, read from the engine's transcript. A state
    // entered twice appears twice, so the list also shows unwanted re-entries.
    std::vector<std::string> statesEntered() {
        std::vector<std::string> out;
        for (auto& e : events("animation")) out.push_back(e["state"]);
        return out;
    }

    AssetCatalog catalog;
    std::shared_ptr<AnimatorController> controller;
    Probe* probe = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ParametersDriveTransitionsBetweenStates) {
    EXPECT_TRUE(animator->GetBool("SecondTime"));  // the default, before the first frame
    animator->gameObject().setActive(true);
    frames(1);
    EXPECT_EQ(animator->currentStateName(), "Idle");

    // Both conditions must hold.
    animator->SetBool("Next", true);
    frames(5);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    animator->SetBool("SecondTime", false);
    // One frame is enough to take the transition, but it adds no time to Roll's clip; the frame
    // counts below start from zero after it.
    frames(1);
    EXPECT_EQ(animator->currentStateName(), "Roll");

    // The state's clip animates and fires its end event; the exit-time transition follows.
    frames(15);
    // 15 frames at 1/60 s are 0.25 s, halfway along a curve that rises from 0 to 1 in 0.5 s, hence
    // 0.5.
    EXPECT_NEAR(probe->value, 0.5f, 1e-3f);
    frames(15);
    // After 30 frames the clip has reached its last key at 0.5 s and fired Done once. The
    // exit-time transition is taken only on the following frame, so the state is still Roll here.
    EXPECT_EQ(probe->calls.size(), 1u);
    EXPECT_EQ(animator->currentStateName(), "Roll");
    frames(1);
    EXPECT_EQ(animator->currentStateName(), "Back");

    // A trigger is consumed by the transition that used it.
    frames(30);
    // Back's clip lasts 0.2 s, or 12 frames. It is long over after 30, yet the state holds,
    // because its only way to Idle waits for the trigger and has no exit time.
    EXPECT_EQ(animator->currentStateName(), "Back");
    animator->SetTrigger("Go");
    frames(1);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_FALSE(animator->GetBool("Go"));

    // From-any transitions fire from wherever the graph is, and do not re-enter their target.
    animator->SetBool("Next", false);
    animator->SetInteger("Count", 4);
    frames(10);
    EXPECT_EQ(animator->currentStateName(), "Counted");
    EXPECT_EQ(statesEntered(), (std::vector<std::string>{"Idle", "Roll", "Back", "Idle", "Counted"}));
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsItsStateUntilEnabled) {
    animator->gameObject().setActive(true);
    frames(1);
    animator->setEnabled(false);
    // Parameters set while the animator is disabled are kept, though no transition acts on them.
    // The first frame after enabling sees both conditions met and moves to Roll.
    animator->SetBool("SecondTime", false);
    animator->SetBool("Next", true);
    frames(10);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    animator->setEnabled(true);
    frames(1);
    EXPECT_EQ(animator->currentStateName(), "Roll");
}

TEST_F(AnimatorTest, TimeScaleZeroHoldsTheStateClip) {
    animator->gameObject().setActive(true);
    animator->SetBool("SecondTime", false);
    animator->SetBool("Next", true);
    // Eleven frames stop short of the 30 that Roll's curve needs, so the value is caught midway.
    // At normal speed the 120 frames below would finish the clip and go on to Back.
    frames(11);
    const float held = probe->value;
    engine.time().timeScale = 0.f;
    frames(120);
    EXPECT_FLOAT_EQ(probe->value, held);
    EXPECT_EQ(animator->currentStateName(), "Roll");
}

TEST_F(AnimatorTest, UnknownNamesWarnAndChangeNothing) {
    animator->gameObject().setActive(true);
    frames(1);
    animator->SetBool("Missing", true);
    EXPECT_FALSE(animator->GetBool("Missing"));
    EXPECT_TRUE(logged(LogLevel::Warning, "Animator on 'DoughFlat': SetBool: parameter 'Missing' does not exist"));
    animator->Play("Nowhere");
    EXPECT_EQ(animator->currentStateName(), "Idle");
    // Play jumps to a named state at once, with no frame stepped and no transition from Idle to
    // Back in the graph.
    animator->Play("Back");
    EXPECT_EQ(animator->currentStateName(), "Back");
}

TEST_F(AnimatorTest, ControllerFilesLoadWithTheirProblemsReported) {
    TempDir dir;
    dir.write("good.json", kDough);
    dir.write("bad.json",
              "{\"name\": \"Bad\", \"parameters\": [{\"name\": \"On\", \"type\": \"bool\"}],\n"
              " \"states\": [{\"name\": \"A\", \"clip\": \"NoSuchClip\"}, {\"name\": \"B\"}],\n"
              " \"transitions\": [{\"from\": \"A\", \"to\": \"C\", \"conditions\": [{\"parameter\": \"On\"}]},\n"
              "   {\"from\": \"A\", \"to\": \"B\", \"conditions\": [{\"parameter\": \"Off\"}]},\n"
              "   {\"from\": \"A\", \"to\": \"B\", \"conditions\": [{\"parameter\": \"On\", \"mode\": \"greater\", "
              "\"value\": 1}]},\n"
              "   {\"from\": \"B\", \"to\": \"A\", \"conditions\": [{\"parameter\": \"On\"}]}]}\n");
    dir.write("empty.json", R"({"name": "Empty", "states": []})");

    // Dough and Bad count as loaded; Empty is refused for having no states. Bad loses its faulty
    // transitions but is still added to the catalog.
    EXPECT_EQ(loadAnimatorControllers(catalog, dir.path()), 2);
    auto dough = catalog.find<AnimatorController>("Dough");
    ASSERT_TRUE(dough);
    EXPECT_EQ(dough->states[static_cast<size_t>(dough->defaultState)].name, "Idle");
    EXPECT_EQ(dough->transitions.size(), 4u);
    auto bad = catalog.find<AnimatorController>("Bad");
    ASSERT_TRUE(bad);
    // Only B -> A survives.
    ASSERT_EQ(bad->transitions.size(), 1u);
    // Index 1 is B, which shows that A kept its place at index 0 although its clip was not found.
    EXPECT_EQ(bad->transitions[0].from, 1);

    const std::string file = dir.path() + "/bad.json:";
    EXPECT_TRUE(logged(LogLevel::Error, file + "2: controller 'Bad': states[0]: no animation clip named 'NoSuchClip'"));
    EXPECT_TRUE(logged(LogLevel::Error, file + "3: controller 'Bad': transitions[0]: \"from\" and \"to\" must name"));
    EXPECT_TRUE(logged(LogLevel::Error, file + "4: controller 'Bad': transitions[1]: no parameter named 'Off'"));
    EXPECT_TRUE(logged(LogLevel::Error, file + "5: controller 'Bad': transitions[2]: 'On' is a bool"));
    EXPECT_TRUE(logged(LogLevel::Error, "empty.json:1: controller 'Empty': a controller needs at least one state"));
}

}  // namespace
