/*
 * Plays short pointer scripts against a scene built in code and checks what the touches did. A
 * script line becomes finger positions over a number of frames; these pass through the input to
 * buttons and colliders, which leave their traces in a gate's counter and in the crate's recorded
 * calls. The tests compare those traces, the frames used, and the runner's result, which is "ok"
 * or the line and reason where it stopped. Screen coordinates start at the bottom left, with y
 * going up.
 */
#include "TestWorld.h"

#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/ui/UiScenes.h"

using namespace hltest;
using namespace uiscenes;
namespace hl = platform::headless;

namespace {

// What the pointer did to its object, and the touches each frame saw.
struct PointerTrace : Behaviour {
    // Presses and releases only. Drags are kept apart because they come once a frame and would
    // drown the order of the two.
    std::vector<std::string> calls;
    std::vector<glm::vec2> drags;
    std::vector<float> spreads;  // finger distance while two are down
    // The sum of the movement in frames with exactly one finger down, so a pinch does not add to
    // it.
    glm::vec2 panned{0.f};
    int backs = 0;
    void OnMouseDown() override { calls.push_back("Down"); }
    void OnMouseDrag() override { drags.push_back(Input::mousePosition()); }
    void OnMouseUp() override { calls.push_back("Up"); }
    void Update() override {
        // Update reads the touches directly, so pinches and pans are recorded wherever on the
        // screen they happen.
        if (Input::touchCount() == 2)
            spreads.push_back(glm::distance(Input::getTouch(0).position, Input::getTouch(1).position));
        if (Input::touchCount() == 1) panned += Input::getTouch(0).deltaPosition;
        if (Input::backKeyDown()) ++backs;
    }
};

// Builds the entry a button calls when clicked. The target is a plain pointer, so the object has
// to live as long as the button uses it.
MethodBinding bind(SceneObject* target, const char* method, MethodArg arg = {}) {
    MethodBinding b;
    b.target = target;
    b.method = method;
    b.arg = std::move(arg);
    return b;
}

// Board: a 1920x1080 screen, a camera whose world (0, 0) is the screen centre (108 px a
// unit), a gate, a crate collider at world (-4, 2) and an overlay canvas with
//   Play     at (0, 0), 200x100, clicks HlGate.Open
//   Hidden   at (400, 0), clicks HlGate.OpenTimes 2, under the later sibling Cover
//   Label    a Text reading "Ready"
void buildBoard(Engine& e, Scene&) {
    addMainCamera(e);
    SceneObject* gate = e.createObject("Gate");
    gate->addComponent<HlGate>();
    SceneObject* crate = e.createObject("Crate");
    // On screen this is (960 - 4 * 108, 540 + 2 * 108) = (528, 756), the point the drags below
    // start from.
    crate->transform().setPosition({-4, 2, 0});
    crate->addComponent<BoxCollider2D>()->size = {1, 1};
    crate->addComponent<PointerTrace>();
    e.createObject("Goal")->transform().setPosition({4, -2, 0});
    Canvas* canvas = addCanvas(e, "Canvas");
    addButton(e, canvas->transform(), "Play", {0, 0}, {200, 100})->onClick.push_back(bind(gate, "Open"));
    addButton(e, canvas->transform(), "Hidden", {400, 0}, {200, 100})->onClick.push_back(bind(gate, "OpenTimes", 2));
    // Added after Hidden, so it lies on top. It is centred on the same point and larger, which
    // leaves no part of the button to touch.
    addImage(e, canvas->transform(), "Cover", {400, 0}, {300, 300});
    addRect(e, canvas->transform(), "Label", {0, -300}, {400, 80})->gameObject().addComponent<Text>()->text = "Ready";
}

class PointerTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The scene comes from a function instead of a file, and the build list makes it the one
        // that is played.
        engine.registerScene("Board", buildBoard);
        engine.setBuildList({"Board"});
    }
    // Looks the object up on every call instead of keeping a pointer. The result is not checked,
    // so a board has to be loaded.
    HlGate& gate() { return *engine.find("Gate")->getComponent<HlGate>(); }
    PointerTrace& crate() { return *engine.find("Crate")->getComponent<PointerTrace>(); }
};

TEST_F(PointerTest, TapsReachButtonsThroughTheInputRouting) {
    EXPECT_EQ(play("tap Play\n"
                   "tap control:HlGate.Open\n"
                   "expect interactable Play\n"
                   "expect text Label \"Ready\"\n"
                   "press Play\n"
                   "release\n"),
              "ok");
    // Both taps and the press with its release each open the gate once; naming the button by what
    // it calls works like naming it by object.
    EXPECT_EQ(gate().opened, 3);
    // Two frames for each tap, one for the press and one for the release. The expect lines take
    // none.
    EXPECT_EQ(runner.framesRun(), 6);
    EXPECT_TRUE(runner.warnings().empty());
}

TEST_F(PointerTest, ACoveredControlIsTappedWhereItIsAndNotReached) {
    // The touch is still sent to the middle of the button and lands on the cover, so the script
    // goes on with a warning and the gate stays shut.
    EXPECT_EQ(play("tap control:HlGate.OpenTimes\n"), "ok");
    EXPECT_EQ(gate().opened, 0);
    EXPECT_EQ(runner.warnings(), std::vector<std::string>{"t.play:1: warning: tap: 'control:HlGate.OpenTimes' is "
                                                          "covered at (1360, 540) by '/Canvas/Cover'"});
}

TEST_F(PointerTest, InteractableExpectsReadTheButtonFlagAndEnabled) {
    ASSERT_EQ(play("frames 1\n"), "ok");
    // This local hides the fixture's play(), so the loop below can use only playHere, which runs
    // the line against the board as it has just been changed.
    Button* play = engine.find("Play")->getComponent<Button>();
    struct Case {
        bool interactable, enabled;
        const char* line;
        const char* result;
    };
    // Either flag alone makes a button not interactable, and the message tells which one it was.
    // The last row is about the text and shows both the wanted and the found string.
    const Case cases[] = {
        {true, true, "expect not-interactable Play",
         "t.play:1: expected 'Play' to be not interactable, got interactable (interactable and enabled)"},
        {false, true, "expect interactable Play",
         "t.play:1: expected 'Play' to be interactable, got not interactable (interactable is false)"},
        {true, false, "expect interactable Play",
         "t.play:1: expected 'Play' to be interactable, got not interactable (the Button is disabled)"},
        {false, true, "expect not-interactable Play", "ok"},
        {true, false, "expect text Label \"Go\"", "t.play:1: expected text \"Go\" on 'Label', got \"Ready\""},
    };
    for (const Case& c : cases) {
        // Both flags are set for every row, so no row depends on the one before.
        play->interactable = c.interactable;
        play->setEnabled(c.enabled);
        EXPECT_EQ(playHere(c.line), c.result);
    }
}

TEST_F(PointerTest, DragMovesThePressedColliderOverFramesToTheTarget) {
    EXPECT_EQ(play("drag Crate to Goal in 0.1\n"), "ok");
    EXPECT_EQ(runner.framesRun(), 8);  // down, six moves, up
    EXPECT_EQ(crate().calls, (std::vector<std::string>{"Down", "Up"}));
    ASSERT_FALSE(crate().drags.empty());
    // The goal at world (4, -2) in pixels: (1392, 324).
    glm::vec2 goal(960 + 4 * 108, 540 - 2 * 108);
    EXPECT_NEAR(crate().drags.back().x, goal.x, 1e-3);
    EXPECT_NEAR(crate().drags.back().y, goal.y, 1e-3);
}

TEST_F(PointerTest, PinchSpreadsTwoFingersAndPanMovesOne) {
    EXPECT_EQ(play("pinch Crate 100 300 in 0.1\n"
                   "pan 120 -60\n"
                   "back\n"),
              "ok");
    auto& spreads = crate().spreads;
    // Seven samples: the starting distance and one for each of the six moves that 0.1 seconds
    // hold. Index 6 is therefore the end of the pinch.
    ASSERT_GE(spreads.size(), 7u);
    EXPECT_NEAR(spreads.front(), 100.f, 1e-3);
    EXPECT_NEAR(spreads[6], 300.f, 1e-3);
    // The pan is checked by the sum of its steps, so it does not matter how many frames it is
    // spread over.
    EXPECT_NEAR(crate().panned.x, 120.f, 1e-3);
    EXPECT_NEAR(crate().panned.y, -60.f, 1e-3);
    EXPECT_EQ(crate().backs, 1);
}

TEST_F(PointerTest, FreePointsHoldsPathsAndHeldMoves) {
    EXPECT_EQ(play("tap 960 540\n"), "ok");  // Play sits at the centre
    EXPECT_EQ(gate().opened, 1);
    EXPECT_EQ(runner.framesRun(), 2);

    EXPECT_EQ(play("hold Crate 1\n"), "ok");
    EXPECT_EQ(crate().calls, (std::vector<std::string>{"Down", "Up"}));
    EXPECT_EQ(runner.framesRun(), 61);  // a second of frames held down (the press in the first), then up

    // The crate is at (528, 756); the finger goes right, down, then right to the goal.
    EXPECT_EQ(play("drag Crate to Goal via 960 756 960 324 in 0.5\n"), "ok");
    const auto& d = crate().drags;
    // Looks for a frame in which the finger was exactly at the point; passing close by between two
    // frames does not count.
    auto passes = [&](glm::vec2 p) {
        return std::any_of(d.begin(), d.end(), [&](glm::vec2 q) { return glm::distance(p, q) < 1e-3f; });
    };
    // Each leg is 432 pixels long and gets ten of the thirty steps, so both corners fall on a
    // frame instead of being cut.
    EXPECT_TRUE(passes({960, 756}));
    EXPECT_TRUE(passes({960, 324}));
    EXPECT_TRUE(passes({1392, 324}));
    EXPECT_EQ(runner.framesRun(), 32);  // down, 30 steps shared by three legs of one length, up

    EXPECT_EQ(play("press Crate\nmove Goal\nrelease\n"), "ok");
    ASSERT_FALSE(crate().drags.empty());
    EXPECT_NEAR(crate().drags.back().x, 1392.f, 1e-3);
    EXPECT_NEAR(crate().drags.back().y, 324.f, 1e-3);
}

TEST_F(PointerTest, PointerChecksTheObjectTakesATouchWhereItShows) {
    EXPECT_EQ(play("pointer Play\npointer Crate\n"), "ok");
    // The pointer line only works out what would take the touch. No finger goes down and no time
    // passes.
    EXPECT_EQ(runner.framesRun(), 0);
    EXPECT_EQ(play("pointer control:HlGate.OpenTimes\n"),
              "t.play:1: pointer: 'control:HlGate.OpenTimes' (/Canvas/Hidden) is hidden at (1360, 540) behind "
              "'/Canvas/Cover', which takes the touch");
    // World (0, 0) is the screen centre. The canvas is an overlay, so its button takes the touch
    // before a collider in the world does.
    engine.find("Crate")->transform().setPosition({0, 0, 0});  // under the Play button now
    EXPECT_EQ(playHere("pointer Crate\n"),
              "t.play:1: pointer: 'Crate' (/Crate) is hidden at (960, 540) behind '/Canvas/Play', which takes the "
              "touch");
}

TEST_F(PointerTest, PointerLinesThatCannotBePlayedStopTheRun) {
    struct Case {
        const char* script;
        const char* error;
    };
    // Errors carry the number of the line that failed, not the first one. The last row runs
    // through: a move without a finger down is accepted, while a release is not.
    const Case cases[] = {
        {"release\n", "t.play:1: release: no finger is down (press first)"},
        {"press 10 10\ntap Play\n", "t.play:2: tap: a finger is still down from an earlier press; release it first"},
        {"frames 1\ncall HlGate.Open\ntap Cover/Nothing\n",
         "t.play:3: tap: 'Cover/Nothing': '/Canvas/Cover' has no child 'Nothing'"},
        {"frames 1\ntap Crate\nmove 5 5\n", "ok"},
    };
    for (const Case& c : cases) EXPECT_EQ(play(c.script), c.error) << c.script;
    // 960 + 40 * 108 = 5280, far past the right edge at 1920. The board from the last script is
    // still loaded, and playHere keeps this change.
    engine.find("Crate")->transform().setPosition({40, 0, 0});
    EXPECT_EQ(playHere("tap Crate\n"), "t.play:1: tap: 'Crate' (/Crate) is off the screen, at (5280, 540)");
    // An inactive object is still found by name, so the message can give its path and the reason
    // instead of calling it unknown.
    engine.find("Play")->setActive(false);
    EXPECT_EQ(playHere("tap Play\n"), "t.play:1: tap: 'Play' (/Canvas/Play) is inactive, so it is not on screen");
}

}  // namespace
