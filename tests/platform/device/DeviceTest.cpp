/*
 * Checks which URLs the device agrees to open, what it hands to the launcher, and what it records
 * in the transcript and the log. A fake launcher stands in for the real one and keeps the argument
 * lists, so the URL tests start no program. The spawn tests at the end do start real processes,
 * inside a temporary directory that is removed afterwards. Together they show a URL or file name
 * travelling as one argument, with no shell in between.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace platform;
namespace fs = std::filesystem;

namespace {

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::clear();
        device.setOpenForReal(true);
        // Returning true reports a successful start, so openURL takes its normal path while the
        // arguments land in launches.
        device.setLauncher([this](const std::vector<std::string>& argv) {
            launches.push_back(argv);
            return true;
        });
    }
    std::vector<std::string> warnings() const {
        std::vector<std::string> out;
        for (const auto& l : Log::lines())
            if (l.level == LogLevel::Warning) out.push_back(l.text);
        return out;
    }

    Engine engine;
    // Must stay below engine: members are initialised in declaration order, and this reference is
    // fetched from it.
    Device& device = engine.get<Device>();
    std::vector<std::vector<std::string>> launches;
};

struct UrlCase {
    std::string url;
    bool opened;
    std::string warning;  // the refusal, when not opened
};

TEST_F(DeviceTest, OpensOnlyHttpUrlsAndPassesThemIntactAsOneArgument) {
    const std::vector<UrlCase> cases = {
        {"https://example.com/store/apps/details?id=com.brellow.lessonhop.app", true, ""},
        {"HTTPS://Example.com/privacy-policy.html", true, ""},
        {"Http://user@host:8080/x#y", true, ""},
        {"http://[::1]:80/", true, ""},
        // Shell syntax is only characters of the URL: there is no shell to read it.
        {"https://example.com/; rm -rf /", true, ""},
        {"https://example.com/$(touch x)", true, ""},
        {"https://example.com/`id`", true, ""},
        {"https://example.com/'\"&|<>", true, ""},
        {"https://example.com/a\nb", false,
         "Refused to open URL \"https://example.com/a\\x0ab\": it contains control characters"},
        {"https://example.com/\x1b[2J", false,
         "Refused to open URL \"https://example.com/\\x1b[2J\": it contains control characters"},
        {"-https://example.com", false,
         "Refused to open URL \"-https://example.com\": only http and https links are opened"},
        {"file:///etc/passwd", false,
         "Refused to open URL \"file:///etc/passwd\": only http and https links are opened"},
        {"javascript:alert(1)", false,
         "Refused to open URL \"javascript:alert(1)\": only http and https links are opened"},
        {"https:example.com", false, "Refused to open URL \"https:example.com\": only http and https links are opened"},
        {"http:///etc/passwd", false, "Refused to open URL \"http:///etc/passwd\": it names no host"},
        {"https://user@:443/", false, "Refused to open URL \"https://user@:443/\": it names no host"},
        {"", false, "Refused to open URL \"\": only http and https links are opened"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // The launches, log and transcript are emptied for each case, so the counts below belong
        // to one URL. The list of opened URLs is not, which is why only its last entry is
        // compared.
        launches.clear();
        Log::clear();
        engine.transcript().clear();
        EXPECT_EQ(device.openURL(c.url), c.opened);
        auto urls = engine.transcript().eventsOfType("url");
        if (c.opened) {
            EXPECT_EQ(launches, (std::vector<std::vector<std::string>>{{"xdg-open", c.url}}));
            ASSERT_EQ(urls.size(), 1u);
            EXPECT_EQ(urls[0]["url"], c.url);
            EXPECT_EQ(device.openedURLs().back(), c.url);
            EXPECT_TRUE(warnings().empty());
        } else {
            EXPECT_TRUE(launches.empty());
            EXPECT_TRUE(urls.empty());
            EXPECT_EQ(warnings(), std::vector<std::string>{c.warning});
        }
    }
}

// The desktop has no store app: a store link opens the store's web page for the same app, and
// the transcript keeps both. A back end with a store app opens the link itself.
TEST_F(DeviceTest, StoreLinksOpenTheStoresWebPageUnlessTheDeviceOpensThemItself) {
    const std::string page = "https://play.google.com/store/apps/details?id=com.brellow.lessonhop.app";
    EXPECT_TRUE(device.openURL("market://details?id=com.brellow.lessonhop.app"));
    EXPECT_TRUE(device.openURL("market://details?id="));
    EXPECT_EQ(launches, (std::vector<std::vector<std::string>>{
                            {"xdg-open", page}, {"xdg-open", "https://play.google.com/store/apps/details?id="}}));
    auto urls = engine.transcript().eventsOfType("url");
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0]["url"], "market://details?id=com.brellow.lessonhop.app");
    // The transcript keeps the link as asked for under "url" and the address really launched under
    // "opened".
    EXPECT_EQ(urls[0]["opened"], page);

    // Only an app's page has a web page; the mapped link is checked like any other.
    for (std::string link : {"market://search?q=games", "market://details?id=a\nb"}) {
        SCOPED_TRACE(link);
        EXPECT_FALSE(device.openURL(link));
    }
    // Still the two launches from above: neither refused link reached the launcher, and each left
    // one warning.
    EXPECT_EQ(launches.size(), 2u);
    EXPECT_EQ(warnings().size(), 2u);

    launches.clear();
    device.setOpensStoreLinks(true);
    EXPECT_TRUE(device.openURL("market://details?id=com.brellow.lessonhop.app"));
    EXPECT_EQ(launches,
              (std::vector<std::vector<std::string>>{{"xdg-open", "market://details?id=com.brellow.lessonhop.app"}}));
    EXPECT_EQ(engine.transcript().eventsOfType("url").back()["opened"],
              "market://details?id=com.brellow.lessonhop.app");
}

// With real opening off, the URL is still recorded and openURL still returns true. A launcher that
// fails does not change the return value either, so the warning is the sign of the failure.
TEST_F(DeviceTest, HeadlessRecordsUrlsWithoutStartingAnything) {
    device.setOpenForReal(false);
    EXPECT_TRUE(device.openURL("https://example.com/"));
    EXPECT_TRUE(launches.empty());
    EXPECT_EQ(device.openedURLs(), std::vector<std::string>{"https://example.com/"});

    device.setOpenForReal(true);
    device.setLauncher([](const std::vector<std::string>&) { return false; });
    EXPECT_TRUE(device.openURL("https://example.com/b"));
    EXPECT_EQ(warnings(), std::vector<std::string>{"Could not start xdg-open for URL \"https://example.com/b\""});
}

TEST_F(DeviceTest, VibrationAndQuit) {
    device.vibrate();
    device.vibrate();
    EXPECT_EQ(device.vibrations(), 2);
    EXPECT_EQ(engine.transcript().eventsOfType("vibrate").size(), 2u);

    // Quitting is a request that the next step carries out; the engine still reports itself
    // running right after the call.
    device.quit();
    EXPECT_FALSE(engine.stopped());
    engine.step();
    EXPECT_TRUE(engine.stopped());
}

TEST(DeviceDefaults, HeadlessIsOnTheLocalNetworkAndADesktopAsksTheMachine) {
    {
        Engine engine;
        auto& d = engine.get<Device>();
        EXPECT_EQ(d.reachability(), Reachability::ReachableViaLocalAreaNetwork);
        d.setReachability(Reachability::NotReachable);
        EXPECT_FALSE(d.isReachable());
        EXPECT_TRUE(d.multiTouchEnabled());
        EXPECT_FALSE(d.neverSleep());
    }
    EngineConfig desktop;
    desktop.headless = false;
    Engine engine(desktop);
    // The expected value is asked of the same machine, so the test passes with or without a
    // network.
    EXPECT_EQ(engine.get<Device>().reachability(), Device::detectReachability());
}

class SpawnTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "spawn_test.XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so the string must be writable and is
        // copied to dir only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::vector<std::string> entries() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        return out;
    }
    fs::path dir;
};

// Were a shell involved, `a;touch b` would make two files and `$(...)` would run.
TEST_F(SpawnTest, ArgumentsReachTheProgramVerbatim) {
    for (const std::string name : {"a;touch b", "$(touch c)", "d e", "`touch f`"}) {
        EXPECT_EQ(spawnAndWait({"touch", (dir / name).string()}), 0) << name;
    }
    auto names = entries();
    // Directory iteration has no fixed order, so the names are sorted before comparing. Byte order
    // puts $ first, then the backquote, then the letters.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"$(touch c)", "`touch f`", "a;touch b", "d e"}));
}

// A result of -1 means the program did not start, while 1 is the exit status of a program that
// ran, here `false`. An empty argument list names no program and is turned down.
TEST_F(SpawnTest, ProgramThatCannotStartIsReported) {
    EXPECT_EQ(spawnAndWait({"lessonhop-no-such-program"}), -1);
    EXPECT_FALSE(spawnDetached({"lessonhop-no-such-program"}));
    EXPECT_FALSE(spawnDetached({}));
    EXPECT_EQ(spawnAndWait({"false"}), 1);
}

}  // namespace
