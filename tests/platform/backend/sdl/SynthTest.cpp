/*
 * Synthesises clips from JSON segments and measures the samples. Pitch is judged by counting sign
 * changes, loudness by the peak, and timing by the number of samples, so the tests depend on no
 * exact waveform.
 */
#include "platform/backend/sdl/Synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace platform;
using namespace platform::sdl;
using nlohmann::json;

TEST(SynthTest, SegmentsPlayInTurnAtTheirPitchAndVolume) {
    json clip = {{"segments",
                  {{{"wave", "sine"}, {"from", 441}, {"to", 441}, {"dur", 0.1}, {"vol", 0.5}},
                   {{"wave", "square"}, {"from", 882}, {"to", 882}, {"dur", 0.05}, {"vol", 0.25}}}}};
    std::vector<int16_t> s;
    std::string error;
    ASSERT_TRUE(synthesise(clip, 44100, s, error)) << error;
    ASSERT_EQ(s.size(), 4410u + 2205u);
    // Counts sign changes between neighbouring samples in [from, to); zero counts as positive.
    auto crossings = [&](size_t from, size_t to) {
        int n = 0;
        for (size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
        return n;
    };
    // 441 Hz: two sign changes a cycle, 44 cycles in 0.1 s; then twice the pitch.
    EXPECT_NEAR(crossings(0, 4410), 88, 2);
    // 882 Hz for 0.05 s is 44.1 cycles, so again about 88 changes in half the samples.
    EXPECT_NEAR(crossings(4410, s.size()), 88, 3);
    int16_t peak = *std::max_element(s.begin(), s.begin() + 4410);
    // Full volume is 32000, so a volume of 0.5 peaks near 16000.
    EXPECT_NEAR(peak / 32000.0, 0.5, 0.02);
    // Faded in and out: no click at the ends.
    EXPECT_LT(std::abs(s.front()), 1000);
    EXPECT_LT(std::abs(s.back()), 1000);
}

TEST(SynthTest, ChirpsRiseAndBadSegmentsAreNamed) {
    json chirp = {{"segments", {{{"wave", "triangle"}, {"from", 200}, {"to", 2000}, {"dur", 0.2}, {"vol", 0.5}}}}};
    std::vector<int16_t> s;
    std::string error;
    ASSERT_TRUE(synthesise(chirp, 44100, s, error));
    auto crossings = [&](size_t from, size_t to) {
        int n = 0;
        for (size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
        return n;
    };
    // A straight sweep averages 650 Hz in the first half and 1550 in the second, about 2.4 times
    // as many changes.
    EXPECT_GT(crossings(s.size() / 2, s.size()), 2 * crossings(0, s.size() / 2));

    json bad = {{"segments", {{{"wave", "noise"}, {"dur", 0.01}, {"vol", 0.5}}, {{"wave", "bell"}, {"dur", 0.1}}}}};
    s.clear();
    EXPECT_FALSE(synthesise(bad, 44100, s, error));
    EXPECT_NE(error.find("segments[1]"), std::string::npos) << error;
    // The good first segment, 0.01 s or 441 samples, is kept although the second fails.
    EXPECT_EQ(s.size(), 441u);
    EXPECT_FALSE(synthesise(json::object(), 44100, s, error));
}
