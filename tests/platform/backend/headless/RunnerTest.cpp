/*
 * Plays short scripts through the headless runner against a small scene and checks the verdict,
 * frame counts, warnings and transcript. The fixture's `play` starts the scene afresh and returns
 * "ok" or the first failure as `t.play:LINE: message`, so an expected text also pins the line that
 * stopped the run. Tests that need another start, script name or engine build an `hl::Runner` by
 * hand, feed it a parsed script and read `error()` after `run`. Mistakes that show without a world
 * must be reported before a frame runs; the others surface when their line is reached.
 */
#include "TestWorld.h"

#include "platform/backend/headless/LogRecorder.h"

using namespace hltest;
namespace hl = platform::headless;

namespace {

using RunnerTest = WorldTest;

// The first pref and network lines take effect before the scene wakes, even though an expect
// stands between them, so the gate notes 70 coins and no network. After `frames 1` the same
// commands act in place: they change the stored pref and the device, but not what the gate noted
// on waking.
TEST_F(RunnerTest, SetupLinesBeforeTheFirstFrameApplyBeforeTheSceneWakes) {
    EXPECT_EQ(play("pref Coins 70\n"
                   "expect value HlGate.coinsAtAwake 70\n"  // not setup: runs after the start
                   "network none\n"
                   "frames 1\n"
                   "pref Coins 5\n"
                   "network wifi\n"
                   "expect value HlGate.coinsAtAwake 70\n"
                   "expect value HlGate.onlineAtAwake false\n"
                   "expect pref Coins 5\n"),
              "ok");
    EXPECT_TRUE(engine.get<Device>().isReachable());
    // The expect between the setup lines is counted too: one before the frame and three after it.
    EXPECT_EQ(runner.expectsPassed(), 4);
}

// Objects are named in three ways here: Door by bare name, Star by full path, and the second
// Pickup by tag with a zero-based index. A pref that was never written reads as 0, so the last
// expect passes without any setup.
TEST_F(RunnerTest, PassingExpectsOfEveryForm) {
    EXPECT_EQ(play("frames 1\n"
                   "expect scene Yard\n"
                   "expect active Door\n"
                   "expect active /Canvas/Panel/Star\n"
                   "expect inactive Inner\n"
                   "expect inactive #Pickup[1]\n"
                   "call HlGate.Open\n"
                   "expect log \"Gate Gate opened\"\n"
                   "expect value HlGate.openedTotal 1\n"
                   "pref Unlock_Lab 1\n"
                   "expect pref Unlock_Lab 1\n"
                   "expect pref Never_Set 0\n"),
              "ok");
    // Only expect lines count; the call and pref lines between them add nothing.
    EXPECT_EQ(runner.expectsPassed(), 9);
}

// An unquoted word has no type of its own; the method's parameter decides how it is read. So `2`
// becomes the float 2.0 for SetSpeed and `true` a bool for SetLocked. Rename needs quotes only to
// keep the space in "big gate", and takes `shed` without them.
TEST_F(RunnerTest, CallsParseTheArgumentByTheMethodsKind) {
    EXPECT_EQ(play("frames 1\n"
                   "call HlGate.OpenTimes 3\n"
                   "call HlGate.SetSpeed 2\n"
                   "call HlGate.SetLocked true\n"
                   "call HlGate.Rename \"big gate\"\n"
                   "expect value HlGate.opened 3\n"
                   "expect value HlGate.speed 2.0\n"
                   "expect value HlGate.locked true\n"
                   "expect value HlGate.label \"big gate\"\n"
                   "call HlGate.Rename shed\n"
                   "expect value HlGate.label shed\n"
                   "call HlGate.Open\n"
                   "call HlGate.CloseAll\n"
                   "expect value HlGate.openedTotal 0\n"),
              "ok");
    // The first live gate took the calls; its partner did not.
    EXPECT_EQ(at("/World/Gate")->getComponent<HlGate>()->opened, 4);
    EXPECT_EQ(at("/World/Gate2")->getComponent<HlGate>()->opened, 0);
}

// Each case line is third in its script, after one frame and one Open, and has `frames 5` behind
// it to show that nothing runs after a failure.
TEST_F(RunnerTest, FailedExpectsSayWhatWasExpectedAndWhatWasThere) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Messages give the reason as well as the value: Inner is off because of its parent, while
    // Pickup[1] is off by its own flag. A misspelt name or a log line that never came is answered
    // with the nearest real one.
    const Case cases[] = {
        {"expect scene Menu", "expected scene 'Menu', got 'Yard'"},
        {"expect active Inner",
         "expected 'Inner' to be active, got inactive (its parent '/Canvas/Hidden' is inactive)"},
        {"expect active #Pickup[1]", "expected '#Pickup[1]' to be active, got inactive (its own active flag is off)"},
        {"expect inactive Door", "expected 'Door' to be inactive, got active ('/World/Door')"},
        {"expect active Dor", "expected 'Dor' to be active, got no such object: no object named 'Dor' (near: 'Door')"},
        {"expect interactable Door",
         "expected 'Door' to be interactable, got no Button or ToolkitButton on '/World/Door'"},
        {"expect text Door \"Hi\"", "expected text \"Hi\" on 'Door', got no Text component on '/World/Door'"},
        {"expect pref Coins 5", "expected pref Coins = 5, got 0"},
        {"expect value HlGate.speed 2", "expected HlGate.speed = 2, got 1.0"},
        {"expect value HlGate.label \"door\"", "expected HlGate.label = \"door\", got \"gate\""},
        {"expect value HlGate.openedTotal 3", "expected HlGate.openedTotal = 3, got 1"},
        {"expect log \"Gate Door opened\"",
         "expected log line \"Gate Door opened\", got no such line (near: \"Gate Gate opened\")"},
    };
    for (const Case& c : cases) {
        hl::Runner fresh(engine);
        hl::ScriptError error;
        auto script =
            hl::Script::parse(std::string("frames 1\ncall HlGate.Open\n") + c.line + "\nframes 5\n", "t.play", error);
        // The script is dereferenced below, so a parse error has to end the test here.
        ASSERT_TRUE(script) << error.text();
        // All cases share one engine, and the static openedTotal would grow with each case's Open.
        // Resetting the statics before the load keeps it at 1, which the openedTotal case needs
        // for its "got 1".
        fresh.setStart([](Engine& e) {
            Registry::global().resetStatics();
            e.loadSceneNow("Yard");
        });
        // Only the difference is compared, so frames run by earlier cases do not matter. It is 1
        // from `frames 1`, and would be 6 if the run went on to `frames 5`.
        int64_t before = engine.frame();
        EXPECT_FALSE(fresh.run(*script)) << c.line;
        EXPECT_EQ(fresh.error().text(), std::string("t.play:3: ") + c.message);
        EXPECT_EQ(engine.frame() - before, 1) << "the run stops at the failed line";
    }
}

// Types, members and argument kinds are checked against the registered types before the run
// starts. The bad line stands behind 10 + 60 frames of work, yet framesRun stays 0.
TEST_F(RunnerTest, LinesThatNameUnknownTypesOrMembersFailBeforeAnyFrame) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Quotes make an argument a string, so "2" is refused for an int even though its text is a
    // number. A bool accepts only the words true and false, and a method without parameters
    // rejects a surplus argument instead of dropping it.
    const Case cases[] = {
        {"call HlGat.Open", "call: no component type 'HlGat' (near: 'HlGate')"},
        {"call HlGate.Opn", "call: HlGate has no method 'Opn' (near: 'Open')"},
        {"call HlGate.OpenTimes", "call: HlGate.OpenTimes takes an int argument"},
        {"call HlGate.OpenTimes two", "call: HlGate.OpenTimes takes an int argument, got 'two'"},
        {"call HlGate.OpenTimes \"2\"", "call: HlGate.OpenTimes takes an int argument, got '2'"},
        {"call HlGate.SetSpeed fast", "call: HlGate.SetSpeed takes a float argument, got 'fast'"},
        {"call HlGate.SetLocked yes", "call: HlGate.SetLocked takes a bool argument (true or false), got 'yes'"},
        {"call HlGate.Open 3", "call: HlGate.Open takes no argument, got '3'"},
        {"expect value HlGate.sped 1", "expect value: HlGate has no member 'sped' (near: 'speed')"},
    };
    for (const Case& c : cases) {
        std::string result = play(std::string("frames 10\nwait 1\n") + c.line + "\n");
        EXPECT_EQ(result, std::string("t.play:3: ") + c.message);
        EXPECT_EQ(runner.framesRun(), 0) << c.line;
    }
}

// An object name can be looked up only in the live scene. So `tap Dor` gets through the checks
// made before the start and fails when its turn comes, after 1 + 6 frames.
TEST_F(RunnerTest, RuntimeProblemsStopTheRunAtTheirLine) {
    EXPECT_EQ(play("frames 1\n"
                   "call HlGate.Open\n"
                   "wait 0.1\n"
                   "tap Dor\n"),
              "t.play:4: tap: no object named 'Dor' (near: 'Door')");
    // Turning World off makes both gates inactive through their parent. The second runner has no
    // start function, so it works in this changed world and not in a freshly loaded one. A call
    // needs a live gate, and the message lists the inactive ones it passed over.
    at("/World")->setActive(false);
    hl::Runner again(engine);
    hl::ScriptError error;
    auto script = hl::Script::parse("call HlGate.Open\n", "u.play", error);
    ASSERT_TRUE(script);
    EXPECT_FALSE(again.run(*script));
    EXPECT_EQ(again.error().text(),
              "u.play:1: call: HlGate.Open: no live HlGate: only on inactive objects ('/World/Gate', '/World/Gate2')");
}

TEST_F(RunnerTest, WaitRunsWholeFramesOfTheFixedFrameTime) {
    EXPECT_EQ(play("wait 1\n"), "ok");
    EXPECT_EQ(runner.framesRun(), 60);
    // A tolerance is needed because 1/60 has no exact binary value.
    EXPECT_NEAR(engine.time().realtimeSinceStartup, 1.0, 1e-9);
    // 0.01 s is 0.6 of a frame and costs one whole frame, while `frames 0` and `wait 0` cost none.
    // framesRun covers the latest run only, hence 1 and not 61.
    EXPECT_EQ(play("wait 0.01\nframes 0\nwait 0\n"), "ok");
    EXPECT_EQ(runner.framesRun(), 1);

    // The number of frames follows the engine's configured frame time: 2.5 s at 1/30 s is 75
    // frames, where 1/60 s would give 150. This engine is separate from the fixture's, so it needs
    // its own registration of Yard before the start function can load it.
    EngineConfig config;
    config.frameTime = 1.0 / 30;
    Engine slow(config);
    slow.registerScene("Yard", buildYard);
    hl::Runner r(slow);
    hl::ScriptError error;
    r.setStart([](Engine& e) { e.loadSceneNow("Yard"); });
    ASSERT_TRUE(r.run(*hl::Script::parse("wait 2.5\n", "s.play", error)));
    EXPECT_EQ(r.framesRun(), 75);
}

// After a quit the script still goes on to its end. `expect scene Yard` passes on the world as it
// was left, and the next line fails because no gate was opened, so quitting cannot hide a wrong
// result.
TEST_F(RunnerTest, QuitEndsTheFramesButLaterExpectsStillCount) {
    EXPECT_EQ(play("frames 2\nquit\nwait 5\nexpect scene Yard\nexpect value HlGate.openedTotal 1\n"),
              "t.play:5: expected HlGate.openedTotal = 1, got 0");
    EXPECT_TRUE(engine.stopped());
    EXPECT_EQ(runner.framesRun(), 3);
    // The warning carries the number of the first line that asks for frames after the quit, not
    // that of the quit line.
    EXPECT_EQ(runner.warnings(), std::vector<std::string>{
                                     "t.play:3: warning: the game quit at frame 3; lines from here on run no frames"});
    EXPECT_EQ(engine.transcript().eventsOfType("quit").size(), 1u);
}

TEST_F(RunnerTest, LogLinesBecomeTranscriptEvents) {
    EXPECT_EQ(play("frames 1\ncall HlGate.Open\n"), "ok");
    // This message comes from test code after the run has ended, and it must reach the transcript
    // all the same.
    Log::warning("careful");
    // Both stay null when no event matches; for `opened` the is_object check below turns that into
    // a clear failure.
    nlohmann::json opened, careful;
    for (auto& e : engine.transcript().eventsOfType("log")) {
        if (e["text"] == "Gate Gate opened") opened = e;
        if (e["text"] == "careful") careful = e;
    }
    ASSERT_TRUE(opened.is_object());
    EXPECT_EQ(opened["level"], "info");
    // The call came after one frame, so the event carries frame 1 and the game time of that frame,
    // 1/60 s.
    EXPECT_EQ(opened["frame"], 1);
    EXPECT_DOUBLE_EQ(opened["t"].get<double>(), 1.0 / 60);
    EXPECT_EQ(careful["level"], "warning");
}

// Indexes start at 0 and negative ones count from the end, so with two Stars [1] and [-1] are the
// same object and [2] is absent. Inactive objects are counted too. `@HlGate` picks by component
// type, `/Canvas/Panel/[-1]` picks the last child, and a field such as `HlGate.keys[-1]` can
// itself serve as the selector. Without a selector, HlGate means the first gate: opening Gate2
// leaves `HlGate.opened` at 0.
TEST_F(RunnerTest, ChosenInstancesFollowSceneOrderAndRecordPaths) {
    EXPECT_EQ(play("frames 1\n"
                   "expect active Star[0]\n"
                   "expect inactive Star[1]\n"
                   "expect inactive Star[-1]\n"
                   "expect count Star 2\n"
                   "expect count #Pickup 2\n"
                   "expect count @HlGate 2\n"
                   "expect count /Canvas/Panel 1\n"
                   "expect absent Comet\n"
                   "expect absent Star[2]\n"
                   "expect value /Canvas/Panel/[-1] GameObject.name Moon\n"
                   "expect value @HlGate[1] GameObject.name Gate2\n"
                   "expect value @HlGate[-1] GameObject.name Gate2\n"
                   "expect inactive HlGate.keys[-1]\n"
                   "expect value HlGate.slots[0].pizza cheese\n"
                   "expect value HlGate.slots[-1].pizza olive\n"
                   "expect value HlGate.slots[1].toppings[1] /World/Door\n"
                   "expect active HlGate.slots[1].toppings[-1]\n"
                   "expect value Gate HlGate.slots[0].toppings[0] /Canvas/Panel/Star\n"
                   "expect value HlGate.door GameObject.name Door\n"  // a Type.field selector, then a member
                   "expect value HlGate.partner HlGate.label gate\n"
                   "remember far HlGate.keys[0] Transform.position\n"
                   "expect value Moon Transform.position $far\n"
                   "call Gate2 HlGate.Open\n"
                   "expect value Gate2 HlGate.opened 1\n"
                   "expect value HlGate.opened 0\n"
                   "call @HlGate[-1] HlGate.Place \"two words\" 3 1.5,-2 true\n"
                   "expect value Gate2 HlGate.label \"two words x3 at 1.500000,-2.000000\"\n"
                   "expect value Gate2 HlGate.locked true\n"),
              "ok");
    // A copy made while the scene runs comes after the file's objects, wherever it sits.
    engine.createObject("Star");
    // `playHere` continues in the world as it stands. `play` would start the scene again and lose
    // the Star just created, leaving two where three are expected.
    EXPECT_EQ(playHere("expect value Star[-1] GameObject.path /Star\n"
                       "expect value Star[0] GameObject.path /Canvas/Panel/Star\n"
                       "expect count Star 3\n"),
              "ok");
}

// `~` allows 0.001 unless a tolerance follows: 1.0005 is 0.0005 away from 1, and 1.1 needs the
// written 0.2. A range includes its ends, since speed 1 lies in 0..1. `$before` keeps the value 1
// from the time it was remembered, so after SetSpeed 3 the distance is 2, within 2.5.
TEST_F(RunnerTest, ComparisonsAndRememberedValues) {
    EXPECT_EQ(play("frames 1\n"
                   "expect value HlGate.speed ~ 1.0005\n"
                   "expect value HlGate.speed ~ 1.1 0.2\n"
                   "expect value HlGate.speed in 0..1\n"
                   "expect value Door Transform.position 0,0,0\n"
                   "expect value Door Transform.position ~ 0.0001,0 0.01\n"
                   "expect value Door Transform.localScale 1,1,1\n"
                   "expect value World Transform.childCount 3\n"
                   "expect value Gate2 Transform.siblingIndex 2\n"
                   "remember before HlGate.speed\n"
                   "call HlGate.SetSpeed 3\n"
                   "expect value Gate2 HlGate.speed $before\n"
                   "expect value HlGate.speed ~ $before 2.5\n"
                   "expect value Gate HlGate.enabled true\n"),
              "ok");
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"expect value HlGate.speed ~ 1.01", "expected HlGate.speed ~ 1.01 (within 0.001), got 1.0"},
        {"expect value HlGate.speed in 2..3", "expected HlGate.speed in 2..3, got 1.0"},
        {"expect value HlGate.speed $s", "expected HlGate.speed = $s (2.0), got 1.0"},
        {"expect value Door Transform.position 1,0",
         "expected Transform.position of 'Door' = [1.0,0.0], got [0.0,0.0,0.0]"},
        {"expect count Star 3",
         "expected 3 object(s) matching 'Star', got 2 ('/Canvas/Panel/Star', "
         "'/Canvas/Panel/Star')"},
        {"expect absent Star[0]", "expected 'Star[0]' to be absent, got 1 ('/Canvas/Panel/Star')"},
        {"expect value Star[5] GameObject.name x",
         "expected GameObject.name of 'Star[5]' = \"x\", got no such object: Star[5]: only 2 object(s) are "
         "named 'Star'"},
        {"expect value HlGate.slots[2].pizza x",
         "expected HlGate.slots[2].pizza = \"x\", got HlGate.slots[2]: the array has 2 element(s)"},
        {"expect value HlGate.slots[0].pie x",
         "expected HlGate.slots[0].pie = \"x\", got HlGate.slots[0] has no field 'pie' (fields: pizza, toppings)"},
        {"expect value HlGate.speed[0] 1",
         "expected HlGate.speed[0] = 1, got HlGate.speed is a number, not an "
         "array: drop [0]"},
        {"expect active HlGate.keys",
         "expected 'HlGate.keys' to be active, got no such object: HlGate.keys is an "
         "array of 2: add an index like [0]"},
        {"expect value Transform.position 0,0",
         "expected Transform.position = [0.0,0.0], got Transform.position "
         "is the state of one object: name it, as in `Transform` after a selector"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(play(std::string("call HlGate.SetSpeed 2\nremember s HlGate.speed\ncall HlGate.SetSpeed 1\n") +
                       c.line + "\n"),
                  std::string("t.play:4: ") + c.message);
    }
    // `$fast` is used one line before it is remembered. That is found before the start, so the
    // three frames ahead of it do not run.
    EXPECT_EQ(play("frames 3\nexpect value HlGate.speed $fast\nremember fast HlGate.speed\n"),
              "t.play:2: expect value: $fast is not remembered: write `remember fast Type.member` on a line before");
    EXPECT_EQ(runner.framesRun(), 0);
}

// The condition is tested before the first frame and again after each one. It has to be seen at
// exactly 30, because ticks has moved on by the next frame and would no longer match.
TEST_F(RunnerTest, WaitUntilStopsAtTheFirstFrameTheFormHoldsAndFailsOnTimeout) {
    EXPECT_EQ(play("wait until value HlGate.ticks 30\n"), "ok");
    EXPECT_EQ(at("/World/Gate")->getComponent<HlGate>()->ticks, 30);
    int64_t ran = runner.framesRun();
    EXPECT_EQ(play("wait until active Door\n"), "ok");  // holds at once: no frame
    EXPECT_EQ(runner.framesRun(), 0);
    // Ticks only goes up here, so -1 is out of reach and the wait uses all its time: 0.5 s is 30
    // frames. With the one before it that makes 31, both for framesRun and for the last value
    // seen.
    EXPECT_EQ(play("frames 1\nwait until value HlGate.ticks -1 within 0.5\n"),
              "t.play:2: waited 0.5 s for HlGate.ticks = -1, last seen 31");
    EXPECT_EQ(runner.framesRun(), 31);
    EXPECT_EQ(play("wait until active Inner within 0.1\n"),
              "t.play:1: waited 0.1 s for 'Inner' to be active, last seen inactive (its parent '/Canvas/Hidden' "
              "is inactive)");
    // The hints skipped while polling are back in the message of a wait that gives up.
    EXPECT_EQ(play("wait until active Dor within 0.1\n"),
              "t.play:1: waited 0.1 s for 'Dor' to be active, last seen no such object: no object named 'Dor' "
              "(near: 'Door')");
    EXPECT_GT(ran, 0);
}

// Inner cannot become active under its inactive parent, so the quit is what ends this wait. An
// unmet wait is then a failure, unlike a plain `wait` after a quit, which only gives a warning.
TEST_F(RunnerTest, WaitUntilSaysSoWhenTheGameQuitsFirst) {
    EXPECT_EQ(play("frames 1\ncall HlGate.QuitAt 5\nwait until active Inner\n"),
              "t.play:3: the game quit at frame 5 while waiting for 'Inner' to be active, last seen inactive (its "
              "parent '/Canvas/Hidden' is inactive)");
}

// Tween shows that arguments arrive in order and with their own kinds: the label joins the texts
// with slashes, and speed is the sum 1 + 2 + 0.5 + 0.25 = 3.75.
TEST_F(RunnerTest, CallsTakeSeveralArgumentsAndAppearInTheTranscript) {
    EXPECT_EQ(play("frames 1\n"
                   "call HlGate.Place cake 2 3,4 false\n"
                   "call Gate2 HlGate.Open\n"
                   "call HlGate.CloseAll\n"
                   "call HlGate.Tween Star 1 2 0.5 0.25 easeOutBack \"\" Moon\n"
                   "expect value HlGate.label Star/easeOutBack//Moon\n"
                   "expect value HlGate.speed 3.75\n"),
              "ok");
    auto calls = engine.transcript().eventsOfType("call");
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0]["target"], "/World/Gate");
    EXPECT_EQ(calls[0]["method"], "HlGate.Place");
    // A vector written with two parts is recorded with three, the missing Z being 0.
    EXPECT_EQ(calls[0]["args"], nlohmann::json::parse(R"(["cake", 2, [3.0, 4.0, 0.0], false])"));
    EXPECT_EQ(calls[1]["target"], "/World/Gate2");
    EXPECT_EQ(calls[1]["args"], nlohmann::json::array());
    EXPECT_TRUE(calls[2]["target"].is_null());  // a static

    struct Case {
        const char* line;
        const char* message;
    };
    // The count is checked first, then each argument by its position, starting from 1. `3` is no
    // vector because a vector needs at least X,Y. The last two cases depend on which objects exist
    // and what they carry.
    const Case cases[] = {
        {"call HlGate.Place cake 2", "call: HlGate.Place takes 4 arguments (string, int, vector, bool), got 2"},
        {"call HlGate.Place cake 2 3 true",
         "call: HlGate.Place argument 3 takes a vector argument (X,Y or X,Y,Z), "
         "got '3'"},
        {"call HlGate.Place cake two 3,4 true", "call: HlGate.Place argument 2 takes an int argument, got 'two'"},
        {"call Comet HlGate.Open", "call: no object named 'Comet'"},
        {"call Door HlGate.Open", "call: HlGate.Open: '/World/Door' has no HlGate"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(play(std::string("frames 1\n") + c.line + "\n"), std::string("t.play:2: ") + c.message);
}

// The wall clock moves with game time and not with the host's clock, so two seconds of frames add
// exactly 2 to the fixed start, and runs give the same times on any day.
TEST_F(RunnerTest, TheWallClockStartsAtAFixedInstantOrTheClockLine) {
    EXPECT_EQ(play("wait 2\n"), "ok");
    EXPECT_EQ(engine.get<Device>().wallClockSeconds(), Device::kHeadlessClockStart + 2);
    EXPECT_EQ(play("clock 2030-06-01T12:00:00Z\nscreen 800x600\nwait 1\n"), "ok");
    EXPECT_EQ(hl::isoTime(engine.get<Device>().wallClockSeconds()), "2030-06-01T12:00:01Z");
    EXPECT_EQ(engine.config().screenWidth, 800);
    // Unlike pref and network, a screen line has no meaning once frames have run, so it is an
    // error instead of a late change.
    EXPECT_EQ(play("frames 1\nscreen 640x480\n"),
              "t.play:2: screen: a setup line; write it before the first line that runs frames");
}

bool g_shotFails = false;
std::string g_shotFile;
// Stands in for a renderer: it notes the file name it was given and, when g_shotFails is set,
// reports failure by returning false with a text in `error`. The two globals above let a test
// steer it and look at the result.
bool fakeShot(Engine&, const std::string& file, std::string& error) {
    g_shotFile = file;
    if (g_shotFails) error = "the disk is full";
    return !g_shotFails;
}

// Without a hook a screenshot line is only a warning and the run still passes, so scripts with
// screenshots also work where nothing can draw. With a hook installed, a failed shot stops the run
// at its line, and the hook's own text ends the message.
TEST_F(RunnerTest, ScreenshotsWarnWithoutARendererAndUseOneWhenInstalled) {
    hl::setScreenshotHook(nullptr);
    EXPECT_EQ(play("screenshot a.png\nframes 1\n"), "ok");
    EXPECT_EQ(runner.warnings(),
              std::vector<std::string>{"t.play:1: warning: screenshot needs the SDL renderer, not built"});

    hl::setScreenshotHook(fakeShot);
    hl::Runner withHook(engine);
    hl::ScriptError error;
    g_shotFails = true;
    EXPECT_FALSE(withHook.run(*hl::Script::parse("frames 1\nscreenshot b.png\n", "s.play", error)));
    EXPECT_EQ(g_shotFile, "b.png");
    EXPECT_EQ(withHook.error().text(), "s.play:2: screenshot b.png: the disk is full");
    // The hook is shared by all runners, so it is taken out again before the next test. The checks
    // above are all EXPECTs, which let a failing test reach this line.
    hl::setScreenshotHook(nullptr);
}

// `scriptValue` turns the written text into a value, with quotes forcing a string, and
// `valuesMatch` compares that with the inspected one.
TEST(ValueMatchTest, ComparesScriptValuesWithInspectedOnes) {
    using nlohmann::json;
    struct Case {
        json actual;
        const char* written;
        bool quoted;
        bool match;
    };
    // Numbers match across int and float and forgive float rounding, but little more: 100000 and
    // 100000.5 differ by only 5 parts in a million and must not match. Unquoted 7 is a number and
    // so differs from the string "7". A bool is not a number, and arrays must agree in length.
    const Case cases[] = {
        {json(0.1f), "0.1", false, true},  // a float read back through double
        {json(1), "1.0", false, true},
        {json(100000.f), "100000.5", false, false},
        {json(1.0f), "1.01", false, false},
        {json(true), "true", false, true},
        {json(true), "1", false, false},
        {json("Running"), "Running", false, true},  // enum names need no quotes
        {json("7"), "7", false, false},
        {json("7"), "7", true, true},
        {json::array({1.f, 2.f, 3.f}), "[1, 2, 3]", false, true},
        {json::array({1.f, 2.f}), "[1, 2, 3]", false, false},
        {json(nullptr), "null", false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hl::valuesMatch(c.actual, hl::scriptValue(c.written, c.quoted)), c.match)
            << c.actual.dump() << " vs " << c.written;
}

}  // namespace
