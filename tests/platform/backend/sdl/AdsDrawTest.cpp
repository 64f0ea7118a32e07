/*
 * Shows simulated banner and rewarded ads and checks the pixels a frame renderer leaves on a
 * software surface. The camera clears to pure blue, so a blue pixel means that nothing was drawn
 * over the background and any other colour means that something covers it. Tests change the ad,
 * step the engine so the change takes effect, then draw and probe chosen points; drawing itself
 * does not step the engine.
 */
#include "platform/backend/sdl/FrontEnd.h"
#include "platform/backend/sdl/Renderer.h"
#include "platform/services/ads/Ads.h"
#include "platform/services/ads/AdsSimulator.h"
#include "platform/ui/UiScenes.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::ads;
using namespace platform::sdl;

namespace {

// The simulated SDK drawn as a viewer sees it, on a 320x180 software target.
class AdsDrawTest : public ::testing::Test {
protected:
    // The simulator is a service of the engine, so the engine member must be built before this
    // reference is bound.
    AdsDrawTest() : engine(config()), sim(engine.get<AdsSimulator>()) {
        uiscenes::addMainCamera(engine)->clearColor = Color(0.f, 0.f, 1.f, 1.f);
        // Zero latency lets a load finish within the few frames the tests step.
        sim.setLatency(0.0);
        sim.setAutoClose(false);
        sim.setRewardDuration(2.0);
        MobileAds::initialize(nullptr);
        frames(2);
        // The surface has the same size as the configured screen, and isBlue relies on its width
        // of 320.
        surface = SDL_CreateRGBSurfaceWithFormat(0, 320, 180, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        drawer = std::make_unique<FrameRenderer>(renderer, engine);
    }
    ~AdsDrawTest() override {
        // Order matters: the drawer uses the renderer and the renderer paints on the surface, so
        // each goes before what it depends on. Left to the member's own destructor, the drawer
        // would outlive both.
        drawer.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    static EngineConfig config() {
        EngineConfig c;
        c.screenWidth = 320;
        c.screenHeight = 180;
        return c;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step();
    }
    Pixels draw() {
        SDL_Rect vp{0, 0, 320, 180};
        drawer->draw(vp);
        Pixels px;
        EXPECT_TRUE(readPixels(renderer, vp, px));
        return px;
    }
    static bool isBlue(const Pixels& p, int x, int y) {
        // Four bytes a pixel, row by row: (160, 5) starts at (5 * 320 + 160) * 4 = 7040. The match
        // is exact and ignores alpha.
        const uint8_t* c = &p.rgba[(size_t(y) * 320 + size_t(x)) * 4];
        return c[0] == 0 && c[1] == 0 && c[2] == 255;
    }

    Engine engine;
    AdsSimulator& sim;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<FrameRenderer> drawer;
};

}  // namespace

TEST_F(AdsDrawTest, BannerStripAtTheTopWhileShown) {
    auto banner = BannerView::create("b", AdSize::banner(), AdPosition::Top);
    banner->loadAd(AdRequest());
    frames(3);
    ASSERT_EQ(sim.bannersOnScreen().size(), 1u);
    Pixels shown = draw();
    // One probe lies inside the top strip and one well below it, so a banner that filled the
    // screen would fail too.
    EXPECT_FALSE(isBlue(shown, 160, 5));
    EXPECT_TRUE(isBlue(shown, 160, 120));
    // Where a press opens the banner.
    ASSERT_EQ(drawer->bannerRects().size(), 1u);
    EXPECT_EQ(drawer->bannerRects()[0].second, "b");
    EXPECT_EQ(drawer->bannerRects()[0].first.y, 0.f);
    banner->hide();
    frames(2);
    EXPECT_TRUE(isBlue(draw(), 160, 5));
}

TEST_F(AdsDrawTest, RewardedAdCoversTheScreenWithACloseControlUntilClosed) {
    auto ad = RewardedAd::create("r");
    bool rewarded = false, closed = false;
    ad->onUserEarnedReward.add([&](const Reward&) { rewarded = true; });
    ad->onAdClosed.add([&] { closed = true; });
    ad->loadAd(AdRequest());
    frames(2);
    ASSERT_TRUE(ad->isLoaded());
    ad->show();
    frames(2);
    ASSERT_TRUE(sim.showing());
    Pixels during = draw();
    EXPECT_TRUE(drawer->adShowing());
    // A point near the bottom left, far from the close control, shows that the ad covers the whole
    // screen and not just the top.
    EXPECT_FALSE(isBlue(during, 5, 170));
    // This is a reference into the drawer, so its values are checked before the next draw.
    const SDL_FRect& close = drawer->adCloseRect();
    EXPECT_GT(close.w, 8.f);
    EXPECT_GE(close.x, 0.f);
    EXPECT_LE(close.x + close.w, 320.f);
    EXPECT_LT(close.y + close.h, 60.f) << "the close control sits at the top";
    EXPECT_GT(sim.rewardCountdown(), 0.0);

    // Watched to the end: the reward comes while the ad still shows; closing ends it.
    frames(150);
    EXPECT_TRUE(rewarded);
    EXPECT_TRUE(sim.showing());
    EXPECT_TRUE(sim.closeShowing());
    frames(2);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(isBlue(draw(), 5, 170));
    EXPECT_FALSE(drawer->adShowing());
}
