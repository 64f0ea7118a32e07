/*
 * Checks how analytics events are validated, queued, written and recorded. logEvent queues a valid
 * event and refuses others with a logged reason; flush, or quitting, sends the queue to a file in
 * the data directory, one JSON object a line, and to the engine's transcript. Tests with a data
 * directory get a fresh one of their own, log events, and compare queue, file and transcript
 * around the flush. The log is shared by the whole process, so it is cleared before checks that
 * read its last line or expect it empty.
 */
#include "platform/services/analytics/Analytics.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace platform;
using nlohmann::json;

namespace {

std::string tempDir() {
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name keeps tests of one run apart, and the process id keeps runs side by side
    // apart. Leftovers are removed because the service appends to its file and old lines would be
    // counted. The directory is not created here.
    auto dir = std::filesystem::temp_directory_path() /
               (std::string("lh_analytics_") + info->name() + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir.string();
}

std::vector<json> readLines(const std::string& path) {
    std::vector<json> out;
    // A file that cannot be opened gives an empty list, so callers check the size before they
    // index. A line that is not JSON throws.
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
    return out;
}

class AnalyticsTest : public ::testing::Test {
protected:
    // The log is cleared after the engine is built, so that lines from its start do not count.
    AnalyticsTest() : dir(tempDir()), engine(config(dir)) { Log::clear(); }
    ~AnalyticsTest() override { std::filesystem::remove_all(dir); }
    static EngineConfig config(const std::string& dir) {
        EngineConfig c;
        c.dataDir = dir;
        return c;
    }
    Analytics& analytics() { return engine.get<Analytics>(); }

    // Must stay above engine: members are initialised in this order, and the engine's
    // configuration needs the path.
    std::string dir;
    Engine engine;
};

struct ValidationCase {
    const char* what;
    std::string name;
    json params;
    const char* why;  // empty: valid
};

TEST(AnalyticsValidation, AcceptsAndRefusesAsTheServiceDoes) {
    json many = json::object();
    // p0 to p24 make 25 parameters, the most that are accepted; p25 below makes 26.
    for (int i = 0; i < 25; ++i) many["p" + std::to_string(i)] = i;
    json tooMany = many;
    tooMany["p25"] = 1;
    const ValidationCase cases[] = {
        {"a game report", "Coins", {{"UnlockItems", "  LionDrawingUnlock"}}, ""},
        {"no parameters", "GamePlay", json(), ""},
        {"40 characters", std::string(40, 'a'), json::object(), ""},
        {"25 parameters, numbers", "Ads", many, ""},
        {"100 characters of text", "Ads", {{"v", std::string(100, 'x')}}, ""},
        {"100 non-ASCII characters",
         "Ads",
         {{"v",
           [] {
               std::string s;
               // Two bytes of UTF-8 for one character. The text is 200 bytes but 100 characters
               // long, so it passes only if the limit counts characters.
               for (int i = 0; i < 100; ++i) s += "\xc3\xa9";
               return s;
           }()}},
         ""},
        {"empty name", "", json::object(), "the name is empty"},
        {"41 characters", std::string(41, 'a'), json::object(), "the name is longer than 40 characters"},
        {"leading digit", "1st", json::object(), "the name must start with a letter"},
        {"leading underscore", "_x", json::object(), "the name must start with a letter"},
        {"a space", "Game Play", json::object(), "the name may hold only letters, digits and underscores"},
        {"26 parameters", "Ads", tooMany, "it has 26 parameters, at most 25 are allowed"},
        {"bad parameter name", "Ads", {{"Scene-Start", "x"}}, "the parameter name \"Scene-Start\" may hold only"},
        {"101 characters", "Ads", {{"v", std::string(101, 'x')}}, "the value of \"v\" is longer than 100 characters"},
        {"a list value", "Ads", {{"v", json::array({1, 2})}}, "the value of \"v\" must be a text or a number"},
        {"a true value", "Ads", {{"v", true}}, "the value of \"v\" must be a text or a number"},
        {"parameters not an object", "Ads", json::array({1}), "the parameters must be an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why = Analytics::validate(c.name, c.params);
        // An expected empty reason is compared whole, since any string begins with an empty one.
        // The others are compared as a prefix, because the bad parameter name case gives only the
        // start of its message.
        if (std::string(c.why).empty())
            EXPECT_EQ(why, "");
        else
            EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
    }
}

TEST_F(AnalyticsTest, InvalidEventIsLoggedAndNeverSent) {
    EXPECT_FALSE(analytics().logEvent("bad name", {{"a", "b"}}));
    EXPECT_EQ(analytics().queued(), 0u);
    EXPECT_TRUE(Log::contains(
        "invalid analytics event \"bad name\": the name may hold only letters, digits and underscores; not sent"));
    // Flushing an empty queue succeeds and does not create the file.
    EXPECT_TRUE(analytics().flush());
    EXPECT_FALSE(std::filesystem::exists(analytics().filePath()));
    EXPECT_TRUE(engine.transcript().eventsOfType("analytics").empty());
}

TEST_F(AnalyticsTest, EventsWaitInTheQueueUntilFlushThenAppendAsJsonLines) {
    auto& a = analytics();
    EXPECT_TRUE(a.logEvent("GamePlay", {{"SceneStart", "1.MainMenu"}}));
    EXPECT_TRUE(a.logEvent("Coins", {{"UnlockItems", "  LionDrawingUnlock"}}));
    EXPECT_EQ(a.queued(), 2u);
    EXPECT_FALSE(std::filesystem::exists(a.filePath()));
    // The transcript, too, gets an event when it is sent, not when it is logged.
    EXPECT_TRUE(engine.transcript().eventsOfType("analytics").empty());

    ASSERT_TRUE(a.flush());
    EXPECT_EQ(a.queued(), 0u);
    // Logged after the first flush, so the second has to add to the file and not replace it: two
    // lines and one make three.
    a.logEvent("Ads", {{"RewardCompleted", "Rewarded Ad Completed"}, {"count", 2}});
    ASSERT_TRUE(a.flush());

    EXPECT_EQ(a.filePath(), dir + "/analytics.jsonl");
    auto lines = readLines(a.filePath());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], (json{{"name", "GamePlay"}, {"params", {{"SceneStart", "1.MainMenu"}}}}));
    // The two leading spaces of the value must survive; texts are not trimmed.
    EXPECT_EQ(lines[1], (json{{"name", "Coins"}, {"params", {{"UnlockItems", "  LionDrawingUnlock"}}}}));
    EXPECT_EQ(lines[2]["params"]["count"], 2);

    auto sent = engine.transcript().eventsOfType("analytics");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1]["name"], "Coins");
    EXPECT_EQ(sent[1]["params"], (json{{"UnlockItems", "  LionDrawingUnlock"}}));
}

TEST_F(AnalyticsTest, FailedWriteIsLoggedAndTheCallerCarriesOn) {
    // The file's place is taken by a directory.
    std::filesystem::create_directories(dir + "/analytics.jsonl");
    analytics().logEvent("GamePlay", {{"SceneStart", "x"}});
    EXPECT_FALSE(analytics().flush());
    ASSERT_FALSE(Log::lines().empty());
    const auto& last = Log::lines().back();
    EXPECT_EQ(last.level, LogLevel::Error);
    // The system's reason follows the path and its wording can differ, so the start of the message
    // and the count of dropped events are checked apart.
    EXPECT_EQ(last.text.rfind("analytics: cannot write " + dir + "/analytics.jsonl: ", 0), 0u) << last.text;
    EXPECT_NE(last.text.find("1 events dropped"), std::string::npos);
    // A failed flush empties the queue as well. Events are dropped, not kept for another try, so
    // repeated failures do not make the queue grow.
    EXPECT_EQ(analytics().queued(), 0u);

    std::filesystem::remove_all(dir + "/analytics.jsonl");
    analytics().logEvent("GamePlay", {{"SceneStart", "y"}});
    EXPECT_TRUE(analytics().flush());
    // One line, the later event: what was dropped above is not sent once writing works again.
    EXPECT_EQ(readLines(analytics().filePath()).size(), 1u);
}

TEST_F(AnalyticsTest, WithInitializeOnStartupOffEventsWaitForInitialize) {
    auto& a = analytics();
    a.setInitializeOnStartup(false);
    EXPECT_FALSE(a.logEvent("GamePlay", {{"SceneStart", "x"}}));
    EXPECT_FALSE(a.isInitialized());
    EXPECT_TRUE(Log::contains(
        "analytics is not initialized; event \"GamePlay\" dropped (call initialize() or turn on initialize on "
        "startup)"));
    a.initialize();
    EXPECT_TRUE(a.logEvent("GamePlay", {{"SceneStart", "y"}}));
    a.flush();
    auto lines = readLines(a.filePath());
    // The event logged before initialize is lost, not held back for it, so only "y" arrives.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["params"]["SceneStart"], "y");
}

TEST_F(AnalyticsTest, QuittingFlushesWhatIsQueued) {
    analytics().logEvent("GamePlay", {{"QuitedGame", "1.MainMenu"}});
    engine.requestQuit();
    engine.step();
    // The test calls no flush itself; the line in the file shows that quitting wrote the queue.
    EXPECT_EQ(readLines(analytics().filePath()).size(), 1u);
}

TEST(AnalyticsConfig, SettingComesFromTheDataDirectoryAndBadContentIsNamed) {
    // Each case holds the file's content, the expected setting and the start of the logged
    // complaint. The second has a value of the wrong type and the third is cut-off JSON; both
    // leave the setting on, as it is with no file at all.
    for (auto [content, expectOn, error] : {
             std::tuple{R"({"initializeOnStartup": false})", false, ""},
             std::tuple{R"({"initializeOnStartup": "no"})", true, ": initializeOnStartup: expected true or false"},
             std::tuple{"[1", true, ": expected a JSON object"},
         }) {
        SCOPED_TRACE(content);
        // Cleared before the engine exists, because the complaint is logged while it starts or
        // when the service is first fetched.
        Log::clear();
        std::string dir = tempDir();
        // tempDir only names the directory, and the settings file needs it to exist.
        std::filesystem::create_directories(dir);
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before the engine looks for it.
        std::ofstream(dir + "/analytics.json") << content;
        EngineConfig c;
        c.dataDir = dir;
        Engine engine(c);
        EXPECT_EQ(engine.get<Analytics>().initializeOnStartup(), expectOn);
        if (*error) {
            ASSERT_FALSE(Log::lines().empty());
            EXPECT_EQ(Log::lines().back().text.rfind(dir + "/analytics.json" + error, 0), 0u)
                << Log::lines().back().text;
        } else {
            EXPECT_TRUE(Log::lines().empty());
        }
        std::filesystem::remove_all(dir);
    }
}

TEST(AnalyticsNoDataDir, SendsToTheTranscriptOnly) {
    Engine engine;
    auto& a = engine.get<Analytics>();
    EXPECT_EQ(a.filePath(), "");
    a.logEvent("MiniGame", {{"MiniGameSelection", "Mini Game Selection Activate"}});
    // With no data directory there is no file to write, and flush still reports success.
    EXPECT_TRUE(a.flush());
    EXPECT_EQ(engine.transcript().eventsOfType("analytics").size(), 1u);
}

}  // namespace
