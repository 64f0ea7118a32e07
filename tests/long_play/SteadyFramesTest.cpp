// Once a scene has settled, a frame allocates nothing: every scene of the build list is loaded,
// runs 300 frames, and the next 600 are counted. Frame time and random seed are fixed, so the
// count is the same on every run.
#include "platform/backend/headless/Game.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "AllocationCounter.h"

using namespace platform;

namespace {

std::vector<std::string> buildList() {
    std::ifstream in(std::string(LH_SOURCE_DIR) + "/scenes/build.json");
    auto doc = nlohmann::json::parse(in, nullptr, false);
    std::vector<std::string> names;
    if (doc.is_object() && doc["scenes"].is_array())
        for (auto& n : doc["scenes"])
            if (n.is_string()) names.push_back(n.get<std::string>());
    return names;
}

TEST(SteadyFramesTest, EverySceneRunsWithoutHeapAllocations) {
    std::vector<std::string> scenes = buildList();
    ASSERT_FALSE(scenes.empty());
    for (const std::string& scene : scenes) {
        SCOPED_TRACE(scene);
        headless::GameOptions options;
        options.engine.contentDir = LH_SOURCE_DIR;
        std::string error;
        auto engine = headless::makeEngine(options, error);
        ASSERT_TRUE(engine) << error;
        ASSERT_TRUE(engine->loadSceneNow(scene));
        for (int i = 0; i < 300; ++i) engine->step();
        std::string settled = engine->activeSceneName();
        long long before = allocationCount().load();
        for (int i = 0; i < 600; ++i) engine->step();
        EXPECT_EQ(allocationCount().load() - before, 0) << "in " << settled;
    }
}

}  // namespace
