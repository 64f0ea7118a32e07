/*
 * Feeds the project's own scenario scripts to fuzzScriptText, whole and then mutated. Starting
 * from real scripts gives the edits text that already uses the language, and kTokens adds
 * fragments of it along with odd numbers and bytes. What broke comes back as a string, which the
 * shared checks report with the seed's index or the mutated input.
 */
#include "Mutate.h"
#include "ScriptFuzzEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Every scenario script of the project, failing ones included.
std::vector<std::string> seeds() {
    std::vector<fs::path> files;
    // Walks subdirectories too; the extension test leaves out files that are not scripts.
    for (auto& e : fs::recursive_directory_iterator(LH_SCENARIOS))
        if (e.is_regular_file() && e.path().extension() == ".play") files.push_back(e.path());
    // The walk's order is unspecified and the mutator picks seeds by index, so a round number
    // names the same input again only if the paths are sorted.
    std::sort(files.begin(), files.end());
    std::vector<std::string> out;
    for (auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        out.push_back(s.str());
    }
    return out;
}

// Passes the length explicitly, so a zero byte inside the input does not end it.
std::string run(const std::string& input) {
    return fuzzScriptText(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

// Pieces that steer mutations toward the parser's and runner's paths.
const std::vector<std::string> kTokens = {
    "\n",
    " ",
    "\t",
    "\"",
    "\\\"",
    "\\",
    "\\x1b",
    "#",
    "# ",
    "/",
    "[",
    "]",
    "[-1]",
    "[99999999999]",
    "@",
    "..",
    ",",
    "~",
    "$",
    "0",
    "-1",
    "1e999",
    "nan",
    "-0",
    "0.0001",
    "100000001",
    "1,2",
    "1,2,3",
    "1,,2",
    "1e308,1",
    "wait ",
    "frames ",
    "wait until ",
    " within ",
    "tap ",
    "press ",
    "move ",
    "release",
    "drag ",
    " to ",
    " via ",
    " in ",
    "hold ",
    "pointer ",
    "pinch ",
    "pan ",
    "back",
    "network ",
    "ads ",
    "latency ",
    "call ",
    "pref ",
    "expect ",
    "remember ",
    "screen ",
    "1x1",
    "99999x99999",
    "clock ",
    "2026-02-30T25:00:00Z",
    "screenshot ",
    "quit",
    "scene ",
    "active ",
    "inactive ",
    "interactable ",
    "not-interactable ",
    "text ",
    " matches ",
    "\"(a+)+$\"",
    "\"[\"",
    "value ",
    "absent ",
    "count ",
    "log ",
    "control:",
    "Transform.position",
    "GameObject.name",
    "Button.Click",
    "Camera.orthographicSize",
    "._char[0].x",
    "\xC3",
    "\xFF",
    "\x00",
};

// A script that is rejected or fails while playing still passes here, provided its error is well
// formed.
TEST(ScriptFuzzTest, EverySeedKeepsTheInvariants) { fuzz::expectSeedsClean(seeds(), run); }

TEST(ScriptFuzzTest, SeededMutationsNeverBreakTheParserOrRunner) {
    // The fixed seed makes the 3000 rounds repeatable. The corpus is cycled, so with 100 scripts
    // each would be the starting point 30 times.
    fuzz::expectMutationsClean(seeds(), kTokens, 20261224, 3000, run);
}

}  // namespace
