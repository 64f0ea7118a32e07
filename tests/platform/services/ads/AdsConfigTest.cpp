/*
 * Checks how the ad simulator is told what to answer: by outcomes set in code, by pairs of words,
 * and by an ads.json file in the data directory. A format starts out filling its ads and watching
 * to the end, and a setting for one unit takes precedence over its format's. Input that is not
 * understood is reported and leaves the setting as it was. The file is read when the simulator is
 * created, so the file tests write it first.
 */
#include "AdsFixture.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace adstest;

namespace {

TEST_F(AdsTest, DefaultsFillEveryFormatAndWatchToTheEnd) {
    EXPECT_DOUBLE_EQ(sim->latency(), AdsSimulator::kDefaultLatency);
    for (AdFormat f : kAllFormats) {
        EXPECT_EQ(sim->behaviour(f).fill, AdBehaviour::Fill::Fill) << formatName(f);
        EXPECT_TRUE(sim->behaviour(f).watchToEnd);
    }
}

// An empty errorPart is found in any string, so the accepted cases make no statement about the
// error text.
struct WordCase {
    const char* format;
    const char* outcome;
    bool ok;
    const char* errorPart;
};

TEST_F(AdsTest, ConfigureTakesTheRunnersWords) {
    // The cases run in order against one simulator, and the checks after the loop depend on it:
    // "-1" and "soon" come after 0.25 and must not disturb it, just as the refused "watch" and
    // "skip" must leave the earlier nofill and close-early in force.
    const WordCase cases[] = {
        {"interstitial", "nofill", true, ""},
        {"rewarded", "close-early", true, ""},
        {"rewarded-interstitial", "watch", true, ""},
        {"app-open", "fail-show", true, ""},
        {"latency", "0.25", true, ""},
        {"latency", "-1", false, "not a number of seconds"},
        {"latency", "soon", false, "not a number of seconds"},
        {"popup", "fill", false, "(expected banner, interstitial, rewarded, rewarded-interstitial, native, app-open"},
        {"banner", "fail-show", false, "for banner (expected fill, nofill)"},
        {"interstitial", "watch", false, "for interstitial (expected fill, nofill, fail-show)"},
        {"rewarded", "skip", false, "(expected fill, nofill, fail-show, watch, close-early)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.outcome);
        std::string error;
        EXPECT_EQ(sim->configure(c.format, c.outcome, error), c.ok);
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
    EXPECT_DOUBLE_EQ(sim->latency(), 0.25);
    EXPECT_TRUE(Log::contains("ads: latency 0.25 s"));
    EXPECT_TRUE(Log::contains("ads: interstitial ads answer nofill"));
    EXPECT_EQ(sim->behaviour(AdFormat::Interstitial).fill, AdBehaviour::Fill::NoFill);
    // Closing early is kept apart from filling: it clears watchToEnd, while fail-show and nofill
    // are values of fill.
    EXPECT_FALSE(sim->behaviour(AdFormat::Rewarded).watchToEnd);
    EXPECT_EQ(sim->behaviour(AdFormat::AppOpen).fill, AdBehaviour::Fill::FailShow);
    EXPECT_EQ(sim->behaviour(AdFormat::Banner).fill, AdBehaviour::Fill::Fill);
}

TEST_F(AdsTest, WatchAfterNoFillFillsAgain) {
    sim->setOutcome(AdFormat::Rewarded, AdOutcome::NoFill);
    // An outcome replaces the one before it as a whole. If Watch set only watchToEnd, the format
    // would go on refusing to fill.
    sim->setOutcome(AdFormat::Rewarded, AdOutcome::Watch);
    EXPECT_EQ(sim->behaviour(AdFormat::Rewarded).fill, AdBehaviour::Fill::Fill);
}

TEST_F(AdsTest, UnitOutcomeWinsOverItsFormats) {
    initialize();
    // The last argument limits the outcome to unit B, so A keeps the format's default and loads.
    sim->setOutcome(AdFormat::Interstitial, AdOutcome::NoFill, "B");
    sim->setNoFillMessage(AdFormat::Interstitial, "B is empty", "B");
    Calls calls;
    for (const char* unit : {"A", "B"}) {
        auto ad = InterstitialAd::create(unit);
        ad->onAdLoaded.add(calls.on(std::string(unit) + ":loaded"));
        // The unit is captured by value because the handler runs after the loop has ended. The
        // local ad also goes out of scope before then, and the answers must arrive all the same.
        ad->onAdFailedToLoad.add([&, unit](const LoadAdError& e) { calls.add(std::string(unit) + ":" + e.message); });
        ad->loadAd(AdRequest());
    }
    runFor(sim->latency());
    EXPECT_EQ(calls.names(), (Names{"A:loaded", "B:B is empty"}));
    // B was loaded last, so its failure is the newest entry. The transcript must carry the unit's
    // own message too.
    auto failed = engine.transcript().eventsOfType("ad").back();
    EXPECT_EQ(failed["event"], "failed-to-load");
    EXPECT_EQ(failed["unit"], "B");
    EXPECT_EQ(failed["message"], "B is empty");
}

// Delays the creation of the simulator until a test has written its file. The constructor prepares
// an empty data directory, SetUp() only clears the log, and start() does the rest, so sim must not
// be used before start().
class AdsFileTest : public AdsTest {
protected:
    // Static because it runs to produce the argument for the base class constructor, before this
    // object's own members exist.
    static EngineConfig withDataDir() {
        EngineConfig c;
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the process id keep tests that run side by side out of each other's
        // directories.
        c.dataDir = (std::filesystem::temp_directory_path() /
                     (std::string("lh_ads_") + info->name() + "_" + std::to_string(::getpid())))
                        .string();
        std::filesystem::remove_all(c.dataDir);
        std::filesystem::create_directories(c.dataDir);
        return c;
    }
    AdsFileTest() : AdsTest(withDataDir()) {}
    // This body runs before the base class is torn down, so the engine can still be asked for its
    // directory.
    ~AdsFileTest() override { std::filesystem::remove_all(engine.config().dataDir); }
    void SetUp() override { Log::clear(); }
    // Writes ads.json, then creates the simulator that reads it.
    void start(const std::string& json) {
        path = engine.config().dataDir + "/ads.json";
        // The unnamed stream closes here, so the file is complete when the next statement makes
        // the simulator read it.
        std::ofstream(path) << json;
        AdsTest::SetUp();
    }
    // Keeps the order of the log, which lets a test compare errors by position.
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (auto& l : Log::lines())
            if (l.level == LogLevel::Error) out.push_back(l.text);
        return out;
    }
    std::string path;
};

TEST_F(AdsFileTest, ReadsOutcomesLatencyAndUnitsFromTheDataDirectory) {
    // A format takes either a bare outcome word or an object with further settings, and both forms
    // are used here.
    start(R"({
        "latency": 0.2,
        "interstitial": "nofill",
        "rewarded": {"outcome": "close-early", "reward": {"type": "gems", "amount": 3},
                     "units": {"r-1": {"outcome": "nofill", "message": "unit off"}}},
        "app-open": {"paid": {"currency": "EUR", "micros": 2500, "precision": "precise"}}
    })");
    EXPECT_TRUE(errors().empty());
    EXPECT_DOUBLE_EQ(sim->latency(), 0.2);
    EXPECT_EQ(sim->behaviour(AdFormat::Interstitial).fill, AdBehaviour::Fill::NoFill);
    auto r = sim->behaviour(AdFormat::Rewarded);
    EXPECT_FALSE(r.watchToEnd);
    EXPECT_EQ(r.reward.type, "gems");
    EXPECT_EQ(sim->behaviour(AdFormat::Rewarded, "r-1").fill, AdBehaviour::Fill::NoFill);
    EXPECT_EQ(sim->behaviour(AdFormat::Rewarded, "r-1").noFillMessage, "unit off");
    // A unit without an entry falls back to its format, which fills because close-early affects
    // only the end of the ad.
    EXPECT_EQ(sim->behaviour(AdFormat::Rewarded, "other").fill, AdBehaviour::Fill::Fill);
    auto paid = sim->behaviour(AdFormat::AppOpen).paidValue;
    EXPECT_EQ(paid.currencyCode, "EUR");
    EXPECT_EQ(paid.valueMicros, 2500);
    EXPECT_EQ(paid.precision, AdValue::Precision::Precise);
}

TEST_F(AdsFileTest, BadKeysAreNamedAndKeepTheirDefaults) {
    start(R"({
        "latency": "slow",
        "interstitial": "maybe",
        "banner": {"outcome": "fail-show"},
        "rewarded": {"units": {"u": {"colour": 1}}},
        "native": "nofill",
        "popups": true
    })");
    auto e = errors();
    // Six of the keys are at the top level, but only five entries are wrong. The count is asserted
    // first because the lines below index into the list.
    ASSERT_EQ(e.size(), 5u);
    // The errors follow the alphabetical order of the keys, not their order in the file: banner is
    // third in the text and first here. Each one names the file and the full path of the key.
    EXPECT_EQ(e[0], path + ": banner.outcome: unknown outcome \"fail-show\" for banner (expected fill, nofill)");
    EXPECT_EQ(e[1],
              path + ": interstitial: unknown outcome \"maybe\" for interstitial (expected fill, nofill, fail-show)");
    EXPECT_EQ(e[2], path + ": latency: expected a number of seconds, zero or more");
    EXPECT_NE(e[3].find(path + ": popups: unknown key"), std::string::npos) << e[3];
    EXPECT_NE(e[4].find(path + ": rewarded.units.u.colour: unknown key"), std::string::npos) << e[4];
    EXPECT_DOUBLE_EQ(sim->latency(), AdsSimulator::kDefaultLatency);
    EXPECT_EQ(sim->behaviour(AdFormat::Interstitial).fill, AdBehaviour::Fill::Fill);
    EXPECT_EQ(sim->behaviour(AdFormat::Banner).fill, AdBehaviour::Fill::Fill);
    // The good key still applies.
    EXPECT_EQ(sim->behaviour(AdFormat::Native).fill, AdBehaviour::Fill::NoFill);
}

TEST_F(AdsFileTest, BrokenJsonIsReportedAndEverythingStaysDefault) {
    // The text breaks off after a complete latency entry. That value must not be applied: a file
    // that cannot be parsed counts as a whole.
    start("{\"latency\": 0.1,");
    auto e = errors();
    ASSERT_EQ(e.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the message and leaves the parser's details open.
    EXPECT_EQ(e[0].rfind(path + ": not valid JSON", 0), 0u) << e[0];
    EXPECT_DOUBLE_EQ(sim->latency(), AdsSimulator::kDefaultLatency);
}

}  // namespace
