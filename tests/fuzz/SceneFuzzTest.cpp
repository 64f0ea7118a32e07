/*
 * Replays the scene corpus through fuzzSceneText, first as it stands and then with seeded edits.
 * Each test reads the files under LH_FUZZ_CORPUS afresh, and the mutator draws on both them and
 * kTokens. No fuzzing engine is needed, and the fixed seed makes a failing round repeatable.
 */
#include "Mutate.h"
#include "SceneFuzzEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> seeds() {
    std::vector<std::string> out;
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(LH_FUZZ_CORPUS)) files.push_back(e.path());
    // Directory order is unspecified; sorting ties each round number to the same seed file.
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
        // Binary mode keeps the seed's bytes as they are, line endings included.
        std::ifstream in(f, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        out.push_back(s.str());
    }
    return out;
}

std::string run(const std::string& input) {
    return fuzzSceneText(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

// Pieces that steer mutations toward the loader's paths rather than the first parse error.
const std::vector<std::string> kTokens = {
    "{",
    "}",
    "[",
    "]",
    ",",
    ":",
    "\"",
    "null",
    "true",
    "0",
    "-1",
    "1e999",
    "1.5",
    "2147483648",
    "\"/A\"",
    "\"../X\"",
    "\".\"",
    "\"type\"",
    "\"Probe\"",
    "\"Sibling\"",
    "\"children\"",
    "\"components\"",
    "\"onDone\"",
    "\"method\"",
    "\"Hit\"",
    "\"target\"",
    "\"route\"",
    "\"#ff00ff\"",
    "\\u",
    "\\ud800",
    "\xC3",
    "\xFF",
    "\n",
    "[[[[[[[[[[",
};

TEST(SceneFuzzTest, EverySeedKeepsTheInvariants) { fuzz::expectSeedsClean(seeds(), run); }

TEST(SceneFuzzTest, SeededMutationsNeverBreakTheLoader) {
    // Round i edits seed i modulo the corpus size: with 10 seeds, round 23 starts from seed 3.
    fuzz::expectMutationsClean(seeds(), kTokens, 20240611, 5000, run);
}

}  // namespace
