/*
 * Plays level starts against the rating prompt and checks which store links get opened. Loading
 * the registered "Level" scene starts a RatePopCaller, which asks the prompt and then adds one
 * event, so a test raises the count by loading the scene again. The prompt takes its time from the
 * clock member, so a day passes when a test adds to it. Links are checked both as requested, in
 * the engine's transcript, and as finally opened.
 */
#include "GameFixture.h"

#include "platform/services/rate/RatePrompt.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "services/MobAdsNetwork.h"
#include "services/RatePopCaller.h"

#include <string>

using platform::RatePrompt;

namespace {

constexpr int64_t kDay = 24 * 60 * 60;
constexpr const char* kStorePage = "https://play.google.com/store/apps/details?id=com.brellow.lessonhop.app";

class RateAndStoreLinksTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine->registerScene("Level", [](platform::Engine& e, platform::Scene&) {
            e.createObject("Rate")->addComponent<RatePopCaller>();
        });
        // The lambda holds this and not a copy of the time, so a later change to clock reaches the
        // prompt at once.
        prompt().setClock([this] { return clock; });
    }
    RatePrompt& prompt() { return engine->get<RatePrompt>(); }
    void startLevel() {
        ASSERT_TRUE(engine->loadSceneNow("Level"));
        frames(1);
    }
    int64_t clock = 1'800'000'000;
};

// Each start asks first and counts after: the start that brings the count to the rule's
// figure does not show the prompt itself; the next one does.
TEST_F(RateAndStoreLinksTest, EachLevelStartAsksThePromptThenCountsOneEvent) {
    auto& s = prompt().settings();
    s.minLaunches = 1;
    // Starts one and two bring the count to 2 on the same day, so nothing shows. A day later the
    // third start asks with 2 events and 1 day, shows the prompt, and then counts to 3.
    s.minEvents = 2;
    s.minDays = 1;
    startLevel();
    startLevel();
    EXPECT_EQ(prompt().events(), 2);
    EXPECT_FALSE(prompt().isShowing());
    clock += kDay;
    startLevel();
    EXPECT_EQ(prompt().events(), 3);
    ASSERT_TRUE(prompt().isShowing());
    // Drawn with the game's popup and buttons.
    auto sprite = [&](const char* path) {
        auto* image = prompt().popup()->transform().find(path)->gameObject().getComponent<platform::Image>();
        return image->sprite ? image->sprite->name : std::string("none");
    };
    EXPECT_EQ(sprite("Panel"), "popup_panel");
    EXPECT_EQ(sprite("Picture"), "rate_stars");
    EXPECT_EQ(sprite("Rate"), "btn_plain_green");
    EXPECT_EQ(sprite("Never"), "btn_plain_grey");

    // Rate opens the game's store page; the desktop shows its web page.
    prompt().rate();
    ASSERT_EQ(device().openedURLs().size(), 1u);
    EXPECT_EQ(device().openedURLs()[0], kStorePage);
    EXPECT_EQ(engine->transcript().eventsOfType("url")[0]["url"], RatePopCaller::kStoreLink);
    // After rating, a further start still counts, 3 to 4, but must not show the prompt although
    // the figures are all still met.
    startLevel();
    EXPECT_FALSE(prompt().isShowing());
    EXPECT_EQ(prompt().events(), 4);
}

TEST_F(RateAndStoreLinksTest, RateUsOpensTheStoreLinkOfThePackage) {
    auto* o = engine->createObject("AdManager");
    // Inactive while it is being set up, so PackageName is in place before the component goes
    // live.
    o->setActive(false);
    auto* m = o->addComponent<MobAdsNetwork>();
    m->PackageName = "com.brellow.lessonhop.app";
    o->setActive(true);
    m->RateUs();
    auto urls = engine->transcript().eventsOfType("url");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0]["url"], "market://details?id=com.brellow.lessonhop.app");
    EXPECT_EQ(urls[0]["opened"], kStorePage);
    // RateUs must also be found by name in the registry, not just by a direct call.
    ASSERT_TRUE(platform::Registry::global().find("MobAdsNetwork")->findMethod("RateUs"));
}

}  // namespace
