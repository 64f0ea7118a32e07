/*
 * Checks the script parser on its own, with no engine and no scene. A text goes in and comes out
 * either as a list of commands, whose fields are compared one by one, or as nothing, with a
 * ScriptError that holds the line and the full message. The first tests cover good scripts and a
 * table of bad lines. The last two cover how echoed text is escaped and shortened, and which files
 * `Script::load` refuses to read.
 */
#include "platform/backend/headless/Script.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace platform::headless;

namespace {

// Fixes the script name to `s.play`, the prefix of the error texts expected from parsed strings.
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
    // The checks below index into the list, so a wrong length must end the test first.
    ASSERT_EQ(c.size(), 21u);
    EXPECT_EQ(c[0].op, Op::Wait);
    EXPECT_DOUBLE_EQ(c[0].seconds, 1.5);
    EXPECT_EQ(c[0].line, 2);
    EXPECT_EQ(c[2].target.text, "Play Button");
    // Two numbers after `press` make it a point press with its own op, while anything else is read
    // as a selector.
    EXPECT_EQ(c[3].op, Op::PressAt);
    EXPECT_EQ(c[3].point, glm::vec2(10, 20));
    EXPECT_EQ(c[4].op, Op::Press);
    EXPECT_EQ(c[4].target.base, Selector::Base::Tag);
    EXPECT_EQ(c[4].target.index, 1);
    EXPECT_EQ(c[7].to.text, "/World/Basket");
    EXPECT_DOUBLE_EQ(c[7].seconds, 0.25);
    EXPECT_DOUBLE_EQ(c[8].seconds, 0.5);  // the default gesture length
    EXPECT_FLOAT_EQ(c[8].toPx, 300.f);
    // For `pan` the point holds a distance to move, so it may be negative.
    EXPECT_EQ(c[9].point, glm::vec2(-50, 0));
    EXPECT_EQ(c[12].word2, "close-early");
    EXPECT_EQ(c[13].op, Op::AdsLatency);
    EXPECT_EQ(c[14].word + "." + c[14].word2, "LoadScene.LoadingScreenActivate");
    // Arguments are kept as text along with a note of whether they were quoted. The parser does
    // not know the method's parameters, so the conversion has to wait until the types are known.
    EXPECT_EQ(c[14].arg, "6");
    EXPECT_FALSE(c[14].argQuoted);
    EXPECT_EQ(c[15].arg, "hello # not a comment");
    EXPECT_TRUE(c[15].argQuoted);
    EXPECT_EQ(c[17].arg, "Tap to \"start\"");
    // The space inside the brackets does not split the array into two words.
    EXPECT_EQ(c[18].arg, "[1, 2.5]");
    EXPECT_EQ(c[20].op, Op::Quit);
}

// Every message names the command, the faulty word and, where there is one, the usage of that
// command, so a script can be corrected from the message alone.
TEST(ScriptTest, BadLinesNameTheFileLineAndProblem) {
    struct Case {
        const char* line;
        const char* message;
    };
    // A misspelt word gets the nearest known one, and the full list appears only when nothing is
    // close. The two large frame counts fail differently: 9223372036854775807 still fits 64 bits
    // and hits the frame limit, while 99999999999999999999 does not fit and is not accepted as a
    // number. The time limit of 2592000 s is 30 × 86400. `wait until actve Door` is reported as an
    // expect error because both commands share the same forms. Dates, ranges and regular
    // expressions are checked here too, before anything runs.
    const Case cases[] = {
        {"jump 3",
         "unknown command 'jump' (commands: wait, frames, tap, press, move, release, drag, pull, hold, pointer, pinch, "
         "pan, back, network, ads, call, pref, expect, remember, screen, clock, screenshot, quit)"},
        {"wiat 1", "unknown command 'wiat' (near: 'wait')"},
        {"wait",
         "wait: missing SECONDS "
         "(usage: wait SECONDS | wait until EXPECT-FORM [within SECONDS])"},
        {"wait soon",
         "wait: SECONDS 'soon' is not a number "
         "(usage: wait SECONDS | wait until EXPECT-FORM [within SECONDS])"},
        {"wait -1",
         "wait: SECONDS must not be negative, got -1 "
         "(usage: wait SECONDS | wait until EXPECT-FORM [within SECONDS])"},
        {"wait 1 2", "wait: unexpected '2' (usage: wait SECONDS | wait until EXPECT-FORM [within SECONDS])"},
        {"wait 1 #late",
         "wait: unexpected '#late' (a comment needs a space after '#') "
         "(usage: wait SECONDS | wait until EXPECT-FORM [within SECONDS])"},
        {"frames 2.5", "frames: N '2.5' is not a whole number (usage: frames N)"},
        {"tap", "tap: missing SEL or X Y (usage: tap SEL | tap X Y)"},
        {"tap #Tag[x]", "tap: bad selector: '[x]' is not an index like [0] or [-1] (usage: tap SEL | tap X Y)"},
        {"tap control:Play",
         "tap: bad selector: 'control:Play' should be control:Type.Method (usage: tap SEL | tap X Y)"},
        {"tap /Canvas//Play",
         "tap: bad selector: '/Canvas//Play' has an empty step between slashes (usage: tap SEL | tap "
         "X Y)"},
        {"press 10", "press: missing Y (usage: press SEL | press X Y)"},
        {"move 1", "move: missing Y (usage: move X Y | move SEL)"},
        {"release now", "release: unexpected 'now' (usage: release)"},
        {"drag A B",
         "drag: expected 'to' after the first selector, got 'B' (usage: drag SEL|X Y to SEL|X Y [via X Y [X Y "
         "...]] [in SECONDS])"},
        {"drag A to B for 2",
         "drag: unexpected 'for', expected 'in SECONDS' (usage: drag SEL|X Y to SEL|X Y [via X Y [X Y ...]] [in "
         "SECONDS])"},
        {"pinch Map 10 -5",
         "pinch: finger distances must not be negative (usage: pinch SEL FROM_PX TO_PX [in SECONDS])"},
        {"network lte", "network: 'lte' is not one of none, mobile, wifi (usage: network none|mobile|wifi)"},
        {"ads video fill",
         "ads: 'video' is not an ad format (one of: banner, interstitial, rewarded, rewarded-interstitial, native, "
         "app-open) (usage: ads FORMAT OUTCOME | ads latency SECONDS)"},
        {"ads banner watch",
         "ads: 'watch' is not an outcome for banner (one of: fill, nofill) (usage: ads FORMAT OUTCOME | ads "
         "latency SECONDS)"},
        {"call Menu", "call: 'Menu' is not Type.Method (usage: call [SEL] Type.Method [ARG ...])"},
        {"pref Coins many", "pref: VALUE 'many' is not a whole number (usage: pref KEY VALUE)"},
        {"pref Coins 9999999999", "pref: VALUE 9999999999 does not fit an int (usage: pref KEY VALUE)"},
        {"expect visible X",
         "expect: unknown form 'visible' (forms: scene, active, inactive, interactable, not-interactable, text, pref, "
         "value, log, absent, count)"},
        {"expect actve X", "expect: unknown form 'actve' (near: 'active')"},
        {"expect text Label",
         "expect text: missing TEXT (usage: expect text SEL \"TEXT\" | expect text SEL matches \"REGEX\")"},
        {"expect value Coins 3",
         "expect value: 'Coins' is not Type.member (usage: expect value [SEL] Type.member VALUE | ~ VALUE [TOL] | "
         "in A..B | $NAME)"},
        {"wait 1e300",
         "wait: SECONDS 1e300 is more than 30 days (2592000 s) of game time "
         "(usage: wait SECONDS | wait until EXPECT-FORM [within SECONDS])"},
        {"frames 9223372036854775807", "frames: N 9223372036854775807 is more than 100000000 frames (usage: frames N)"},
        {"frames 99999999999999999999", "frames: N '99999999999999999999' is not a whole number (usage: frames N)"},
        {"wait until",
         "wait: missing EXPECT-FORM, such as 'active Door' or 'value Type.member 3' "
         "(usage: wait SECONDS | wait until EXPECT-FORM [within SECONDS])"},
        {"wait until active Door within 1e12",
         "wait: SECONDS 1e12 is more than 30 days (2592000 s) of game time "
         "(usage: wait SECONDS | wait until EXPECT-FORM [within SECONDS])"},
        {"wait until actve Door", "expect: unknown form 'actve' (near: 'active')"},
        {"hold Star", "hold: missing SECONDS (usage: hold SEL|X Y SECONDS)"},
        {"drag 1 2 to 3 4 via 5",
         "drag: a waypoint needs X and Y (usage: drag SEL|X Y to SEL|X Y [via X Y [X Y "
         "...]] [in SECONDS])"},
        {"call HlGate.Place a b c d e f g h i j k",
         "call: 11 arguments: a method takes at most 10 (usage: call [SEL] Type.Method [ARG ...])"},
        {"expect value HlGate.speed in 5..1",
         "expect value: the range 5..1 is empty: write the low end first "
         "(usage: expect value [SEL] Type.member VALUE | ~ VALUE [TOL] | in A..B | $NAME)"},
        {"expect text Label matches \"(\"",
         "expect text: bad REGEX \"(\": Mismatched '(' and ')' in regular "
         "expression (usage: expect text SEL \"TEXT\" | expect text SEL matches \"REGEX\")"},
        {"expect count Star many", "expect count: N 'many' is not a whole number (usage: expect count SEL N)"},
        {"remember 1x HlGate.speed",
         "remember: '1x' is not a NAME (letters, digits, _) (usage: remember NAME [SEL] Type.member)"},
        {"screen 10x",
         "screen: '10x' is not a screen size like 1280x720 (1 to 16384 pixels a side) (usage: "
         "screen WxH)"},
        {"clock 2026-02-30T00:00:00Z",
         "clock: '2026-02-30T00:00:00Z' is not a time like 2026-01-01T00:00:00Z (usage: clock "
         "YYYY-MM-DDTHH:MM:SSZ)"},
        // Echoed words are escaped, so a script cannot write to the terminal or forge a line.
        {"jump\x1b[2J",
         "unknown command 'jump\\x1b[2J' (commands: wait, frames, tap, press, move, "
         "release, drag, pull, hold, pointer, pinch, pan, back, network, ads, call, pref, expect, remember, screen, "
         "clock, screenshot, quit)"},
        {"expect log \"unclosed", "unterminated string: a closing '\"' is missing"},
        {"\"quoted\" start", "a line starts with a command, not a quoted string"},
    };
    for (const Case& c : cases) {
        // A new error for each case, so that a message left over from the case before cannot make
        // this one pass.
        ScriptError error;
        // The bad line comes third, after a comment and a good line, to check the numbering.
        auto script = parse(std::string("# intro\nframes 1\n") + c.line + "\nframes 1\n", error);
        // One bad line rejects the whole script; the good lines around it are not handed back as a
        // shorter one.
        ASSERT_FALSE(script) << c.line;
        EXPECT_EQ(error.line, 3) << c.line;
        EXPECT_EQ(error.text(), std::string("s.play:3: ") + c.message) << c.line;
    }
}

TEST(ScriptTest, ReadsTheSecondEditionForms) {
    ScriptError error;
    auto script = parse(R"(screen 1280x720
clock 2026-03-01T08:30:00+01:00
call Star[-1] HlGate.Place "two words" 3 1.5,-2
call "Play Button" Button.Click
wait until value HlGate.speed ~ 2 0.1 within 5
wait until inactive Star[1]
expect value Gate Transform.position 1,2,0
expect value HlGate.keys[-1] in 0..3
expect value @HlGate[1] HlGate.speed $fast
remember fast HlGate.speed
expect text Label matches "Coins: [0-9]+"
expect count Star 2
expect absent Comet
tap 100 200
drag 10 20 to Goal via 30 40 50 60 in 1
hold Star 2.5
move Goal
pointer /Canvas/[-1]
)",
                        error);
    ASSERT_TRUE(script) << error.text();
    const auto& c = script->commands();
    ASSERT_EQ(c.size(), 18u);
    EXPECT_EQ(c[0].screenWidth, 1280);
    // The offset is taken off: 08:30 at +01:00 is stored as the UTC seconds of 07:30.
    EXPECT_EQ(c[1].clockSeconds, 1772350200);  // 07:30 UTC
    EXPECT_TRUE(c[2].hasTarget);
    EXPECT_EQ(c[2].target.index, -1);
    // "two words" is one argument because of its quotes, and 1.5,-2 is one because it has no
    // space.
    ASSERT_EQ(c[2].args.size(), 3u);
    EXPECT_TRUE(c[2].args[0].quoted);
    EXPECT_EQ(c[2].args[2].text, "1.5,-2");
    EXPECT_EQ(c[3].target.text, "Play Button");
    EXPECT_EQ(c[4].op, Op::WaitUntil);
    // For `wait until`, `seconds` is the longest time to wait, and the form to test sits in a
    // nested `condition`. Without `within` the default limit applies, as for the next command.
    EXPECT_DOUBLE_EQ(c[4].seconds, 5);
    EXPECT_EQ(c[4].condition->compare, Compare::Near);
    EXPECT_DOUBLE_EQ(c[4].condition->tolerance, 0.1);
    EXPECT_DOUBLE_EQ(c[5].seconds, kDefaultWaitUntil);
    EXPECT_EQ(c[5].condition->expect, ExpectForm::Inactive);
    // Two words before the value mean a selector and then a member. With only one, as in the next
    // command, the word is the member and its [-1] becomes a step of the member path.
    EXPECT_EQ(c[6].target.text, "Gate");
    EXPECT_EQ(c[6].member.type, "Transform");
    EXPECT_EQ(c[7].member.steps.size(), 1u);
    EXPECT_EQ(c[7].compare, Compare::Range);
    EXPECT_EQ(c[8].target.base, Selector::Base::Type);
    // The script uses $fast one line before it is remembered, and parsing accepts that; the order
    // is checked later, by the runner.
    EXPECT_EQ(c[8].compare, Compare::Remembered);
    EXPECT_EQ(c[10].expect, ExpectForm::TextMatches);
    EXPECT_EQ(c[11].count, 2);
    EXPECT_TRUE(c[13].targetIsPoint);
    // The four numbers after `via` are taken in pairs, giving two waypoints. The start is a point
    // and the end a selector, so each end carries its own flag.
    EXPECT_EQ(c[14].via, (std::vector<glm::vec2>{{30, 40}, {50, 60}}));
    EXPECT_FALSE(c[14].toIsPoint);
    EXPECT_DOUBLE_EQ(c[15].seconds, 2.5);
    // A path may end in a bare index: the last step has no name and picks the last child.
    EXPECT_EQ(c[17].target.steps.back().index, -1);
}

// Control characters become visible escapes, and text beyond the limit, 200 unless given, is cut
// and marked with dots. The limit counts characters and not bytes: two of the three é make four
// bytes, and none is split in the middle.
TEST(ScriptTest, EchoedTextIsEscapedAndCut) {
    EXPECT_EQ(printableText("a\nb\x1b[0m\t"), "a\\nb\\x1b[0m\\t");
    EXPECT_EQ(printableText(std::string(300, 'x')), std::string(200, 'x') + "...");
    EXPECT_EQ(printableText("\xc3\xa9\xc3\xa9\xc3\xa9", 2), "\xc3\xa9\xc3\xa9...");  // whole characters

    ScriptError error;
    // One word of ten million characters, more than a script file may hold. The size limit belongs
    // to `load`, so `parse` takes it and must still give a short message.
    std::string huge(10'000'000, 'z');
    EXPECT_FALSE(parse("frames 1\nwait " + huge + "\n", error));
    EXPECT_EQ(error.text(), "s.play:2: wait: SECONDS '" + std::string(200, 'z') +
                                "...' is not a number (usage: wait SECONDS | wait until EXPECT-FORM [within "
                                "SECONDS])");
}

TEST(ScriptTest, OnlyRegularFilesOfAtMost8MiBAreRead) {
    ScriptError error;
    EXPECT_FALSE(Script::load("/nonexistent/dir/x.play", error));
    EXPECT_EQ(error.text(), "/nonexistent/dir/x.play:0: cannot open the script file");

    // mkdtemp writes the chosen name over the X characters, so this has to be an array that can be
    // changed and not a string literal.
    char dir[] = "/tmp/lhscriptXXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    std::string fifo = std::string(dir) + "/pipe.play";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string big = std::string(dir) + "/big.play";
    {
        std::ofstream out(big);
        std::string line = "frames 1\n";
        // n is the size before each write, so the loop ends with the first size above the limit:
        // 932068 lines of 9 bytes make 8388612, four more than 8 MiB.
        for (std::uintmax_t n = 0; n <= kMaxScriptBytes; n += line.size()) out << line;
    }
    struct Case {
        std::string path;
        std::string message;
    };
    // /dev/zero never ends and a pipe without a writer would block, so neither may be read like a
    // text file. The size in the last message is taken from the real file; the block above has
    // already closed the stream, so all bytes are on disk.
    const Case cases[] = {
        {"/dev/zero", "/dev/zero:0: not a regular file: a script is a text file"},
        {fifo, fifo + ":0: not a regular file: a script is a text file"},  // never waits for a writer
        {dir, std::string(dir) + ":0: not a regular file: a script is a text file"},
        {big, big + ":0: the script file is larger than 8 MiB (" + std::to_string(std::filesystem::file_size(big)) +
                  " bytes)"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Script::load(c.path, error)) << c.path;
        EXPECT_EQ(error.text(), c.message);
    }
    // rmdir removes only an empty directory, so both files have to go first.
    std::remove(fifo.c_str());
    std::remove(big.c_str());
    rmdir(dir);
}

}  // namespace
