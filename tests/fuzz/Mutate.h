#pragma once

// The seeded mutator the fuzz tests share: a few edits of one input (bytes changed, inserted or
// cut, a token of the format put in, a piece copied, the end cut off, a piece of another input
// spliced in), and the two checks every fuzz test makes with it.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace fuzz {

inline std::string mutate(std::string s, const std::vector<std::string>& pool, const std::vector<std::string>& tokens,
                          std::mt19937& rng) {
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
                s.insert(at, tokens[pick(tokens.size())]);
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

// `run` returns "" when an input keeps the invariants, else what broke.
template <class Run>
void expectSeedsClean(const std::vector<std::string>& corpus, Run run) {
    ASSERT_GE(corpus.size(), 4u);
    for (size_t i = 0; i < corpus.size(); ++i) EXPECT_EQ(run(corpus[i]), "") << "seed " << i;
}

// Stops at the first mutation that breaks an invariant, naming it and its input.
template <class Run>
void expectMutationsClean(const std::vector<std::string>& corpus, const std::vector<std::string>& tokens, unsigned seed,
                          int rounds, Run run) {
    ASSERT_FALSE(corpus.empty());
    std::mt19937 rng(seed);
    for (int i = 0; i < rounds; ++i) {
        std::string input = mutate(corpus[static_cast<size_t>(i) % corpus.size()], corpus, tokens, rng);
        ASSERT_EQ(run(input), "") << "mutation " << i << " of input:\n" << input;
    }
}

}  // namespace fuzz
