/*
 * Starts headless games from a content folder and checks what happens before the first scene, at
 * its start, and when there is none to start. The fixture writes a tiny game into a temporary
 * folder; one test uses the shipped content instead, to see which libraries a running game pulls
 * in. An engine is made first and the first scene of its build list is started by a separate call,
 * so the tests can look at the state in between. The last test covers the default folders, which
 * depend on environment variables and the current directory.
 */
#include "platform/art/Art.h"
#include "platform/backend/headless/Game.h"
#include "platform/backend/headless/LogRecorder.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
namespace hl = platform::headless;

namespace {

// A content folder with one scene in its build list, removed afterwards.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "lh-game-XXXXXX").string();
        // Without the folder nothing else can be set up. mkdtemp has replaced the X's in `pattern`
        // by the time it is copied to `dir`.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        fs::create_directories(dir / "scenes");
        write("scenes/build.json", R"({"scenes": ["Tiny"]})");
        write("scenes/Tiny.json", R"({"name": "Tiny", "objects": [{"name": "Hero", "children": [{"name": "Hat"}]}]})");
    }
    void TearDown() override { fs::remove_all(dir); }
    // The target folder has to exist already: opening a stream creates a file but no directories.
    void write(const std::string& file, const std::string& text) { std::ofstream(dir / file) << text; }

    fs::path dir;
};

TEST_F(GameTest, MakeEngineInstallsTheContentButStartsNoSceneUntilAsked) {
    hl::GameOptions options;
    options.engine.contentDir = dir.string();
    // Neither level exists yet, so the check below shows that making the engine creates the whole
    // path.
    options.engine.dataDir = (dir / "data" / "nested").string();
    options.network = platform::Reachability::NotReachable;
    std::string error;
    auto engine = hl::makeEngine(options, error);
    ASSERT_TRUE(engine) << error;
    EXPECT_TRUE(fs::is_directory(options.engine.dataDir));
    EXPECT_FALSE(engine->get<platform::Device>().isReachable());
    EXPECT_EQ(engine->buildList(), std::vector<std::string>{"Tiny"});
    // The content is known but no object exists yet; the same lookup by path succeeds once the
    // game has started.
    EXPECT_EQ(engine->find("Hero"), nullptr);

    ASSERT_TRUE(hl::startGame(*engine));
    EXPECT_EQ(engine->activeSceneName(), "Tiny");
    EXPECT_NE(engine->findPath("/Hero/Hat"), nullptr);
    EXPECT_EQ(engine->transcript().eventsOfType("scene").at(0)["name"], "Tiny");
}

// The picture libraries are for drawing: a headless game through its first scenes, every
// sprite looked up, never loads them.
TEST_F(GameTest, PlayingHeadlessLoadsNoPictureLibrary) {
    hl::GameOptions options;
    options.engine.contentDir = LH_SOURCE_DIR;
    std::string error;
    auto engine = hl::makeEngine(options, error);
    ASSERT_TRUE(engine) << error;
    ASSERT_TRUE(hl::startGame(*engine));
    for (int i = 0; i < 300; ++i) engine->step();
    EXPECT_EQ(engine->activeSceneName(), "1.MainMenu");
    EXPECT_FALSE(platform::art::loaded());
    // Linux lists every file mapped into the process here, so a library shows up however it was
    // loaded. It stays listed once loaded, so a test that draws pictures in the same process
    // before this one would make it fail.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        EXPECT_EQ(line.find("librsvg"), std::string::npos) << line;
        EXPECT_EQ(line.find("libcairo"), std::string::npos) << line;
    }
}

TEST_F(GameTest, AnEmptyBuildListIsReportedNotACrash) {
    // Replaces the build list from SetUp; the scene file itself stays but is no longer listed.
    write("scenes/build.json", R"({"scenes": []})");
    hl::GameOptions options;
    options.engine.contentDir = dir.string();
    std::string error;
    auto engine = hl::makeEngine(options, error);
    ASSERT_TRUE(engine) << error;
    EXPECT_FALSE(hl::startGame(*engine));
    EXPECT_TRUE(engine->get<hl::LogRecorder>().contains("The build list is empty: there is no first scene to load"));
    auto logs = engine->transcript().eventsOfType("log");
    // back() on an empty list is undefined, so the test has to stop here if nothing was logged.
    ASSERT_FALSE(logs.empty());
    EXPECT_EQ(logs.back()["level"], "error");
}

TEST_F(GameTest, DataAndContentDirectoriesDefaultAsDocumented) {
    // Copied into strings before the first setenv, which may invalidate what getenv returned.
    // getenv gives null for an unset variable, and a string cannot be built from null.
    std::string oldXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_DATA_HOME", "/xdg", 1);
    setenv("HOME", "/home/kid", 1);
    EXPECT_EQ(hl::defaultDataDir(), "/xdg/lessonhop");
    // An empty XDG_DATA_HOME counts as not set, so the folder under HOME is used.
    setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(hl::defaultDataDir(), "/home/kid/.local/share/lessonhop");
    setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
    setenv("HOME", oldHome.c_str(), 1);

    EXPECT_EQ(hl::defaultContentDir(dir.string()), dir.string());
    // A build tree without scenes/ falls back to the current directory when that has them.
    fs::path cwd = fs::current_path();
    fs::current_path(dir);
    EXPECT_EQ(hl::defaultContentDir("/nonexistent/tree"), dir.string());
    // This folder holds the scene files but no scenes/ of its own, so the fallback fails too and
    // the given path comes back unchanged.
    fs::current_path(dir / "scenes");
    EXPECT_EQ(hl::defaultContentDir("/nonexistent/tree"), "/nonexistent/tree");
    // The current directory belongs to the whole process, and TearDown is about to delete the one
    // the test is standing in.
    fs::current_path(cwd);
}

}  // namespace
