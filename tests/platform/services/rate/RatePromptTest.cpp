/*
 * Drives the rate prompt inside a real engine and checks when it appears, what each answer does
 * and whether that answer outlasts a restart. A test starts a run, seeds the prompt's counters in
 * the preference store, asks, and then gets either an immediate refusal or a waiting popup that is
 * answered by pointer. Counters and answers pass between runs only through the data directory,
 * because the engine is rebuilt each time. The prompt reads its time from the fixture's clock, so
 * days pass without waiting.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/registry/schema/Schema.h"
#include "platform/services/rate/RatePrompt.h"
#include "platform/services/rate/Register.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

using namespace platform;
namespace fs = std::filesystem;

namespace {

constexpr int64_t kDay = 24 * 60 * 60;
constexpr int64_t kStart = 1'700'000'000;
const char* kStore = "https://store.example/app?id=org.example.game";

// Runs of the game on one data directory: each run() is a fresh engine, as after a restart.
class RatePromptTest : public ::testing::Test {
protected:
    // The process id keeps parallel test processes apart and the serial keeps tests within one
    // process apart. A directory left by an earlier process with the same id is removed first.
    void SetUp() override {
        static int serial = 0;
        dir = fs::temp_directory_path() / ("lh_rate_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
        fs::remove_all(dir);
        // The registry is global, so this registration is repeated for every test run in the same
        // process.
        registerRateComponents(Registry::global());
        Log::clear();
    }
    void TearDown() override {
        engine.reset();
        fs::remove_all(dir);
    }

    // The old engine is destroyed before the new one opens the same directory. References from the
    // previous run die with it, which is why tests reassign their prompt after each call.
    RatePrompt& run(int64_t at) {
        engine.reset();
        EngineConfig config;
        config.dataDir = dir.string();
        engine = std::make_unique<Engine>(config);
        clock = at;
        RatePrompt& prompt = engine->get<RatePrompt>();
        // Reads the field at each call, so the prompt sees whatever time the fixture holds then.
        prompt.setClock([this] { return clock; });
        RatePromptSettings& s = prompt.settings();
        s.minLaunches = 3;
        s.minEvents = 2;
        s.minDays = 1;
        s.remindAfterDays = 1;
        s.storeURL = kStore;
        return prompt;
    }
    PreferenceStore& prefs() { return engine->get<PreferenceStore>(); }

    // Shows if it may; the answer so far (none while the popup waits).
    std::optional<RateResult> ask(RatePrompt& prompt) {
        // Clears any earlier answer. A refusal calls back before showIfConditionsMet returns, so
        // it is returned here; a shown popup leaves this empty and fills it when answered.
        answer.reset();
        prompt.showIfConditionsMet([this](RateResult r) { answer = r; });
        return answer;
    }

    // A real press and release on the centre of an object, a frame each.
    void tap(SceneObject& o) {
        // A failed ASSERT leaves only this helper, so the calling test carries on to its own
        // checks.
        auto at = engine->get<Input>().screenPointOf(o);
        ASSERT_TRUE(at) << o.path() << " is not on screen";
        tapAt(*at);
    }
    void tapAt(glm::vec2 at) {
        engine->get<Input>().pointerDown(0, at);
        engine->step();
        engine->get<Input>().pointerUp(0, at);
        engine->step();
    }

    fs::path dir;
    std::unique_ptr<Engine> engine;
    int64_t clock = kStart;
    std::optional<RateResult> answer;
};

// Apart from the clock case, each refused case breaks one rule and leaves the others satisfied, so
// a failure points at that rule. Asking counts the current run: 2 stored launches become 3, which
// just meets minLaunches.
TEST_F(RatePromptTest, ShowsOnlyWhenEveryRuleHolds) {
    struct Case {
        const char* what;
        int launchesBefore;  // this run adds one
        int events;
        int64_t firstLaunchAgo;
        int64_t laterAgo;  // 0: never chose later
        const char* flag;  // a stop flag stored as 1, or null
        bool shows;
    };
    const Case cases[] = {
        {"every rule holds", 2, 2, kDay, 0, nullptr, true},
        {"one launch short", 1, 2, 5 * kDay, 0, nullptr, false},
        {"one event short", 5, 1, 5 * kDay, 0, nullptr, false},
        {"a second short of a day", 5, 5, kDay - 1, 0, nullptr, false},
        {"the clock went back before the first launch", 5, 5, -3 * kDay, 0, nullptr, false},
        {"later, half a day ago", 5, 5, 5 * kDay, kDay / 2, nullptr, false},
        {"later, a day ago", 5, 5, 5 * kDay, kDay, nullptr, true},
        {"already rated", 5, 5, 5 * kDay, 0, RatePrompt::kRated, false},
        {"never ask again", 5, 5, 5 * kDay, 0, RatePrompt::kNeverAsk, false},
    };
    for (const Case& c : cases) {
        // A stop flag or later time stored by the previous case would otherwise decide this one.
        fs::remove_all(dir);
        RatePrompt& prompt = run(kStart);
        prefs().setInt(RatePrompt::kLaunches, c.launchesBefore);
        prefs().setInt(RatePrompt::kEvents, c.events);
        // A negative age puts the first launch in the future: -3 * kDay stores kStart plus three
        // days.
        prefs().setInt64(RatePrompt::kFirstLaunch, kStart - c.firstLaunchAgo);
        // The wait is inclusive: with remindAfterDays at 1, 43,200 seconds ago still refuses and
        // exactly 86,400 shows.
        if (c.laterAgo) prefs().setInt64(RatePrompt::kLaterTime, kStart - c.laterAgo);
        if (c.flag) prefs().setInt(c.flag, 1);
        auto result = ask(prompt);
        EXPECT_EQ(prompt.isShowing(), c.shows) << c.what;
        EXPECT_EQ(prompt.popup() != nullptr, c.shows) << c.what;
        EXPECT_EQ(result, c.shows ? std::nullopt : std::optional(RateResult::NotShown)) << c.what;
    }
}

TEST_F(RatePromptTest, CountersLiveInTheStoreAcrossRestarts) {
    RatePrompt* prompt = &run(kStart);
    // Two explicit calls and the one made by asking still add up to a single launch.
    prompt->countLaunch();
    prompt->countLaunch();
    EXPECT_EQ(ask(*prompt), RateResult::NotShown);
    prompt->incrementEventCount();
    EXPECT_EQ(prompt->launches(), 1) << "one run is one launch";
    EXPECT_EQ(prompt->firstLaunch(), kStart);

    prompt = &run(kStart + kDay / 2);
    // The event from the first run is read back from the store, so this one makes 2. Launches
    // stand at 2 of 3 and only half a day has passed, so the prompt still refuses.
    prompt->incrementEventCount();
    EXPECT_EQ(ask(*prompt), RateResult::NotShown);
    EXPECT_EQ(prompt->launches(), 2);
    EXPECT_EQ(prompt->events(), 2);
    EXPECT_EQ(prompt->firstLaunch(), kStart) << "the first launch is kept";

    prompt = &run(kStart + kDay);
    EXPECT_EQ(ask(*prompt), std::nullopt) << "third launch, two events, a day on: it asks";
    EXPECT_EQ(prefs().getInt(RatePrompt::kLaunches), 3);
}

// Each answer through the popup's own buttons, pressed with the pointer; then the next day's
// run shows whether it asks again.
TEST_F(RatePromptTest, AnswersComeFromThePopupButtonsAndLast) {
    struct Case {
        const char* button;
        RateResult result;
        bool asksAgain;
        bool opensStore;
    };
    const Case cases[] = {{"Rate", RateResult::Rated, false, true},
                          {"Never", RateResult::Never, false, false},
                          {"Later", RateResult::Later, true, false}};
    for (const Case& c : cases) {
        fs::remove_all(dir);
        RatePrompt* prompt = &run(kStart);
        prefs().setInt(RatePrompt::kLaunches, 2);
        prefs().setInt(RatePrompt::kEvents, 2);
        prefs().setInt64(RatePrompt::kFirstLaunch, kStart - 2 * kDay);

        // A full-screen button of the game under the popup.
        SceneObject* game = engine->createObject("GameCanvas");
        // The popup has to win the pointer over a canvas with this order for gameClicks to stay at
        // 0.
        game->addComponent<Canvas>()->sortingOrder = 100;
        SceneObject* under = engine->createObject("Under", &game->transform());
        under->addComponent<RectTransform>()->sizeDelta = {4000.f, 4000.f};
        under->addComponent<Image>();
        int gameClicks = 0;
        under->addComponent<Button>()->addListener([&] { ++gameClicks; });

        ASSERT_EQ(ask(*prompt), std::nullopt) << c.button;
        engine->step();
        SceneObject* button = engine->findPath(std::string("RatePopup/") + c.button);
        ASSERT_TRUE(button) << c.button;
        // What `control:RatePrompt.<button>` looks for: a button bound to that method of a
        // component registered as RatePrompt.
        const auto& binding = button->getComponent<Button>()->onClick.at(0);
        EXPECT_EQ(binding.method, c.button);
        EXPECT_EQ(binding.target->getComponent<RatePopup>()->typeName(), "RatePrompt");

        tapAt({5.f, 5.f});
        EXPECT_TRUE(prompt->isShowing()) << "a press beside the buttons answers nothing";
        tap(*button);
        EXPECT_EQ(answer, c.result) << c.button;
        EXPECT_FALSE(prompt->isShowing());
        // Covers both presses, the one at (5, 5) and the one on the popup's button.
        EXPECT_EQ(gameClicks, 0) << "the game under the popup got no press";
        engine->step();
        EXPECT_FALSE(engine->findPath("RatePopup")) << "the popup is gone";
        auto& urls = engine->get<Device>().openedURLs();
        EXPECT_EQ(urls, c.opensStore ? std::vector<std::string>{kStore} : std::vector<std::string>{}) << c.button;

        // This destroys the engine that owned the popup and game objects, so none of their
        // pointers may be used below.
        prompt = &run(kStart + kDay);
        EXPECT_EQ(ask(*prompt), c.asksAgain ? std::nullopt : std::optional(RateResult::NotShown)) << c.button;
    }
}

TEST_F(RatePromptTest, PopupOutlivesSceneLoadsAndAsksOnceAtATime) {
    RatePrompt& prompt = run(kStart);
    // With every threshold at 0 the first launch qualifies without any seeding.
    prompt.settings().minLaunches = prompt.settings().minEvents = prompt.settings().minDays = 0;
    engine->registerScene("Next", [](Engine& e, Scene&) { e.createObject("NextRoot"); });
    ASSERT_EQ(ask(prompt), std::nullopt);
    std::optional<RateResult> second;
    // A separate variable shows which caller is answered: this one is refused while the first is
    // still waiting.
    prompt.showIfConditionsMet([&](RateResult r) { second = r; });
    EXPECT_EQ(second, RateResult::NotShown) << "asking again while it shows";

    engine->loadScene("Next");
    engine->step();
    engine->step();
    ASSERT_TRUE(engine->find("NextRoot"));
    SceneObject* later = engine->findPath("RatePopup/Later");
    ASSERT_TRUE(later);
    tap(*later);
    EXPECT_EQ(answer, RateResult::Later) << "only the first caller hears the answer";
    EXPECT_EQ(prefs().getInt64(RatePrompt::kLaterTime), kStart);

    // Rate with no store page set still stops the prompt, and says why nothing opened.
    prefs().setInt64(RatePrompt::kLaterTime, 0);
    prompt.settings().storeURL.clear();
    ASSERT_EQ(ask(prompt), std::nullopt);
    prompt.rate();
    EXPECT_EQ(answer, RateResult::Rated);
    EXPECT_TRUE(prompt.rated());
    EXPECT_TRUE(Log::contains("RatePrompt: no store page is set (RatePromptSettings::storeURL); nothing to open"));
}

}  // namespace
