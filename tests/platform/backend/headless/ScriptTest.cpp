#include "platform/backend/headless/Script.h"

#include <gtest/gtest.h>

using namespace platform::headless;

namespace {

std::optional<Script> parse(const std::string& text, ScriptError& error) {
    return Script::parse(text, "s.play", error);
}

TEST(ScriptTest, ReadsEveryLineKindWithCommentsAndQuotes) {
    ScriptError error;
    auto script = parse(R"(# a comment line
wait 1.5   # trailing comment
frames 3
tap "Play Button"
press 10 20
press #Pickup[1]
move 30 40
release
drag Apple to /World/Basket in 0.25
pinch Map 100 300
pan -50 0 in 1
back
network mobile
ads rewarded close-early
ads latency 0.2
call LoadScene.LoadingScreenActivate 6
call Hud.Say "hello # not a comment"
pref Coins 120
expect text Label "Tap to \"start\""
expect value LoadingScreen._sceneIndex [1, 2.5]
screenshot out.png
quit
)",
                        error);
    ASSERT_TRUE(script) << error.text();
    const auto& c = script->commands();
    ASSERT_EQ(c.size(), 21u);
    EXPECT_EQ(c[0].op, Op::Wait);
    EXPECT_DOUBLE_EQ(c[0].seconds, 1.5);
    EXPECT_EQ(c[0].line, 2);
    EXPECT_EQ(c[2].target.text, "Play Button");
    EXPECT_EQ(c[3].op, Op::PressAt);
    EXPECT_EQ(c[3].point, glm::vec2(10, 20));
    EXPECT_EQ(c[4].op, Op::Press);
    EXPECT_EQ(c[4].target.base, Selector::Base::Tag);
    EXPECT_EQ(c[4].target.index, 1);
    EXPECT_EQ(c[7].to.text, "/World/Basket");
    EXPECT_DOUBLE_EQ(c[7].seconds, 0.25);
    EXPECT_DOUBLE_EQ(c[8].seconds, 0.5);  // the default gesture length
    EXPECT_FLOAT_EQ(c[8].toPx, 300.f);
    EXPECT_EQ(c[9].point, glm::vec2(-50, 0));
    EXPECT_EQ(c[12].word2, "close-early");
    EXPECT_EQ(c[13].op, Op::AdsLatency);
    EXPECT_EQ(c[14].word + "." + c[14].word2, "LoadScene.LoadingScreenActivate");
    EXPECT_EQ(c[14].arg, "6");
    EXPECT_FALSE(c[14].argQuoted);
    EXPECT_EQ(c[15].arg, "hello # not a comment");
    EXPECT_TRUE(c[15].argQuoted);
    EXPECT_EQ(c[17].arg, "Tap to \"start\"");
    EXPECT_EQ(c[18].arg, "[1, 2.5]");
    EXPECT_EQ(c[20].op, Op::Quit);
}

TEST(ScriptTest, BadLinesNameTheFileLineAndProblem) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"jump 3",
         "unknown command 'jump' (commands: wait, frames, tap, press, move, release, drag, pinch, pan, back, "
         "network, ads, call, pref, expect, screenshot, quit)"},
        {"wiat 1", "unknown command 'wiat' (near: 'wait')"},
        {"wait", "wait: missing SECONDS (usage: wait SECONDS)"},
        {"wait soon", "wait: SECONDS 'soon' is not a number (usage: wait SECONDS)"},
        {"wait -1", "wait: SECONDS must not be negative, got -1 (usage: wait SECONDS)"},
        {"wait 1 2", "wait: unexpected '2' (usage: wait SECONDS)"},
        {"wait 1 #late", "wait: unexpected '#late' (a comment needs a space after '#') (usage: wait SECONDS)"},
        {"frames 2.5", "frames: N '2.5' is not a whole number (usage: frames N)"},
        {"tap", "tap: missing SEL (usage: tap SEL)"},
        {"tap #Tag[x]", "tap: bad selector: '[x]' is not an index like [0] (usage: tap SEL)"},
        {"tap control:Play", "tap: bad selector: 'control:Play' should be control:Type.Method (usage: tap SEL)"},
        {"tap /Canvas//Play", "tap: bad selector: '/Canvas//Play' has an empty step between slashes (usage: tap SEL)"},
        {"press 10", "press: missing Y (usage: press SEL | press X Y)"},
        {"move 1", "move: missing Y (usage: move X Y)"},
        {"release now", "release: unexpected 'now' (usage: release)"},
        {"drag A B", "drag: expected 'to' after the first selector, got 'B' (usage: drag SEL to SEL [in SECONDS])"},
        {"drag A to B for 2", "drag: unexpected 'for', expected 'in SECONDS' (usage: drag SEL to SEL [in SECONDS])"},
        {"pinch Map 10 -5",
         "pinch: finger distances must not be negative (usage: pinch SEL FROM_PX TO_PX [in SECONDS])"},
        {"network lte", "network: 'lte' is not one of none, mobile, wifi (usage: network none|mobile|wifi)"},
        {"ads video fill",
         "ads: 'video' is not an ad format (one of: banner, interstitial, rewarded, rewarded-interstitial, native, "
         "app-open) (usage: ads FORMAT OUTCOME | ads latency SECONDS)"},
        {"ads banner watch",
         "ads: 'watch' is not an outcome for banner (one of: fill, nofill) (usage: ads FORMAT OUTCOME | ads "
         "latency SECONDS)"},
        {"call Menu", "call: 'Menu' is not Type.Method (usage: call Type.Method [ARG])"},
        {"pref Coins many", "pref: VALUE 'many' is not a whole number (usage: pref KEY VALUE)"},
        {"pref Coins 9999999999", "pref: VALUE 9999999999 does not fit an int (usage: pref KEY VALUE)"},
        {"expect visible X",
         "expect: unknown form 'visible' (forms: scene, active, inactive, interactable, not-interactable, text, pref, "
         "value, log)"},
        {"expect actve X", "expect: unknown form 'actve' (near: 'active')"},
        {"expect text Label", "expect text: missing TEXT (usage: expect text SEL \"TEXT\")"},
        {"expect value Coins 3", "expect value: 'Coins' is not Type.member (usage: expect value Type.member VALUE)"},
        {"expect log \"unclosed", "unterminated string: a closing '\"' is missing"},
        {"\"quoted\" start", "a line starts with a command, not a quoted string"},
    };
    for (const Case& c : cases) {
        ScriptError error;
        // The bad line comes third, after a comment and a good line, to check the numbering.
        auto script = parse(std::string("# intro\nframes 1\n") + c.line + "\nframes 1\n", error);
        ASSERT_FALSE(script) << c.line;
        EXPECT_EQ(error.line, 3) << c.line;
        EXPECT_EQ(error.text(), std::string("s.play:3: ") + c.message) << c.line;
    }
}

TEST(ScriptTest, MissingFileIsReported) {
    ScriptError error;
    EXPECT_FALSE(Script::load("/nonexistent/dir/x.play", error));
    EXPECT_EQ(error.text(), "/nonexistent/dir/x.play:0: cannot open the script file");
}

}  // namespace
