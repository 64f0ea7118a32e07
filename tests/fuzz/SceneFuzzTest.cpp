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
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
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

std::string mutate(std::string s, const std::vector<std::string>& pool, std::mt19937& rng) {
    auto pick = [&](size_t n) { return n == 0 ? size_t{0} : std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    int edits = 1 + static_cast<int>(pick(4));
    for (int e = 0; e < edits; ++e) {
        size_t at = pick(s.size() + 1);
        switch (pick(7)) {
            case 0:
                if (!s.empty()) s[pick(s.size())] = static_cast<char>(pick(256));
                break;
            case 1:
                s.insert(at, 1, static_cast<char>(pick(256)));
                break;
            case 2:
                s.erase(at, pick(16));
                break;
            case 3:
                s.insert(at, kTokens[pick(kTokens.size())]);
                break;
            case 4: {
                size_t len = pick(64);
                if (at < s.size()) s.insert(pick(s.size() + 1), s.substr(at, len));
                break;
            }
            case 5:
                s.resize(at);
                break;
            default: {
                // Splice in a piece of another seed.
                const std::string& other = pool[pick(pool.size())];
                size_t from = pick(other.size() + 1);
                s.insert(at, other.substr(from, pick(200)));
                break;
            }
        }
    }
    return s;
}

TEST(SceneFuzzTest, EverySeedKeepsTheInvariants) {
    auto corpus = seeds();
    ASSERT_GE(corpus.size(), 4u);
    for (size_t i = 0; i < corpus.size(); ++i) EXPECT_EQ(run(corpus[i]), "") << "seed " << i;
}

TEST(SceneFuzzTest, SeededMutationsNeverBreakTheLoader) {
    auto corpus = seeds();
    ASSERT_FALSE(corpus.empty());
    std::mt19937 rng(20240611);
    for (int i = 0; i < 5000; ++i) {
        std::string input = mutate(corpus[static_cast<size_t>(i) % corpus.size()], corpus, rng);
        std::string fault = run(input);
        ASSERT_EQ(fault, "") << "mutation " << i << " of input:\n" << input;
    }
}

}  // namespace
