// Hours of play: 2,000 round trips from the main menu to a level and back, configured as the
// game binary runs (no transcript or log lines kept in memory), after 100 to settle. The heap in
// use may not grow by a megabyte; it used to grow by 20.
#include "platform/backend/headless/Game.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <string>

using namespace platform;

namespace {

void roundTrip(Engine& engine, const char* level) {
    engine.loadScene(level);
    for (int i = 0; i < 10; ++i) engine.step();
    engine.loadScene("1.MainMenu");
    for (int i = 0; i < 10; ++i) engine.step();
}

TEST(RoundTripsTest, ThousandsOfSceneChangesKeepMemoryFlat) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer's allocator keeps its own books; the release build measures the heap";
#endif
    headless::GameOptions options;
    options.engine.contentDir = LH_SOURCE_DIR;
    options.engine.keepTranscript = false;
    Log::setKeep(false);
    std::string error;
    auto engine = headless::makeEngine(options, error);
    ASSERT_TRUE(engine) << error;
    ASSERT_TRUE(engine->loadSceneNow("1.MainMenu"));
    const char* levels[] = {"2.BasketBall", "3.Drawing", "4.ClassRoom", "5.Lab", "6.Kitchen"};
    for (int i = 0; i < 100; ++i) roundTrip(*engine, levels[i % 5]);
    size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 2000; ++i) roundTrip(*engine, levels[i % 5]);
    long long grown = static_cast<long long>(mallinfo2().uordblks) - static_cast<long long>(before);
    Log::setKeep(true);
    EXPECT_LT(grown, 1 << 20);
    EXPECT_EQ(engine->activeSceneName(), "1.MainMenu");
}

}  // namespace
