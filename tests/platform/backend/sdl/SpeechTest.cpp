#include "platform/backend/sdl/Speech.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

using namespace platform::sdl;
namespace fs = std::filesystem;

namespace {

double rms(const std::vector<int16_t>& s) {
    double sum = 0;
    for (int16_t v : s) sum += double(v) * double(v);
    return s.empty() ? 0.0 : std::sqrt(sum / double(s.size()));
}

}  // namespace

// A line is spoken once and kept: the second run reads what the first one stored.
TEST(SpeechTest, ALineIsSpokenOnceAndReadBackFromTheCache) {
    if (!speechAvailable()) GTEST_SKIP() << "built without the speech synthesiser (scripts/setup installs it)";
    fs::path dir = fs::temp_directory_path() / ("lh-speech-" + std::to_string(getpid()));
    fs::remove_all(dir);
    std::vector<int16_t> first, again;
    std::string error;
    ASSERT_TRUE(speak("Pluck the leaves!", 44100, dir.string(), first, error)) << error;
    double seconds = double(first.size()) / 44100.0;
    EXPECT_GT(seconds, 0.5);
    EXPECT_LT(seconds, 3.0);
    EXPECT_GT(rms(first), 300.0) << "the line is (nearly) silent";

    std::vector<fs::path> kept;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) kept.push_back(e.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(fs::file_size(kept[0]), first.size() * 2);
    // What the cache holds is what is played: a stored line is not spoken again.
    std::vector<int16_t> marker(4410, 1234);
    {
        std::ofstream o(kept[0], std::ios::binary | std::ios::trunc);
        o.write(reinterpret_cast<const char*>(marker.data()), std::streamsize(marker.size() * 2));
    }
    ASSERT_TRUE(speak("Pluck the leaves!", 44100, dir.string(), again, error)) << error;
    EXPECT_EQ(again, marker);
    // Another rate is another file (the synthesiser's own timing varies a little).
    ASSERT_TRUE(speak("Pluck the leaves!", 22050, dir.string(), again, error)) << error;
    EXPECT_NEAR(double(again.size()), double(first.size()) / 2.0, double(first.size()) * 0.02);
    fs::remove_all(dir);

    // No cache directory: spoken each time, nothing written.
    ASSERT_TRUE(speak("Boom!", 44100, "", again, error)) << error;
    EXPECT_FALSE(again.empty());
    EXPECT_FALSE(speak("", 44100, "", again, error));
}
