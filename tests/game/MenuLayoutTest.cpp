/*
 * Plays the main menu as a running game and checks three things: a moving video button stays whole
 * on screen and clear of the controls at five screen sizes, ad buttons are live in the menu but in
 * none of the other scenes visited, and a clock needle turns by elapsed time. Each test loads
 * 0.Splash and lets simulated time carry it into 1.MainMenu, so the waits must come before menu
 * objects are looked up. Screen size is shared by all tests, so the fixture that changes it also
 * puts it back.
 */
#include "GameFixture.h"

#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "services/MobAdsNetwork.h"

#include <algorithm>
#include <cmath>
#include <set>

using namespace platform;

namespace {

struct ScreenBox {
    float x0, y0, x1, y1;
    // Strict comparisons let boxes touch: one ending at x = 10 and another starting at x = 10 do
    // not overlap. Needs x0 <= x1 and y0 <= y1, which box() ensures.
    bool overlaps(const ScreenBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

class MenuLayoutTest : public GameFixture, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    // The size outlives the engine of one test, so without this the next test would run at the
    // last parameter's size.
    void TearDown() override {
        GameFixture::TearDown();
        Screen::setSize(1920, 1080);
    }
    // The path must name a loaded object with a RectTransform, as both are dereferenced here.
    ScreenBox box(const char* path) {
        SceneObject* o = engine->findPath(path);
        EXPECT_NE(o, nullptr) << path;
        auto c = engine->get<UiSystem>().screenCorners(*o->getComponent<RectTransform>());
        // Starting at one corner and widening over all of them gives the right bounds whatever
        // order or rotation the corners come in.
        ScreenBox b{c[0].x, c[0].y, c[0].x, c[0].y};
        for (auto& p : c) {
            b.x0 = std::min(b.x0, p.x);
            b.y0 = std::min(b.y0, p.y);
            b.x1 = std::max(b.x1, p.x);
            b.y1 = std::max(b.y1, p.y);
        }
        return b;
    }
    // Watches the wandering button for `secs` of play: always whole on screen, never over
    // any of `covered`.
    void watch(double secs, const std::vector<const char*>& covered) {
        const float w = float(Screen::width()), h = float(Screen::height());
        for (int f = 0; f < int(secs * 60); ++f) {
            frames(1);
            // Looks at every sixth frame, the first included: 60 seconds are 3600 frames and 600
            // samples.
            if (f % 6) continue;
            ScreenBox b = box("/Canvas/VideoAdButton");
            // A fatal assertion returns from watch alone, so a button that strays is reported once
            // and not for each later sample.
            ASSERT_TRUE(b.x0 >= 0 && b.y0 >= 0 && b.x1 <= w && b.y1 <= h)
                << "the video button leaves the " << w << "x" << h << " screen at frame " << f << ": " << b.x0 << ","
                << b.y0 << " - " << b.x1 << "," << b.y1;
            for (const char* other : covered)
                ASSERT_FALSE(b.overlaps(box(other))) << "the video button covers " << other << " at frame " << f;
        }
    }
};

}  // namespace

TEST_P(MenuLayoutTest, TheVideoButtonWandersOnScreenAndOffTheControls) {
    // Set before the scene loads, so that layout and movement start out with this size.
    Screen::setSize(GetParam().first, GetParam().second);
    ASSERT_TRUE(engine->loadSceneNow("0.Splash"));
    seconds(2.5);
    ASSERT_EQ(engine->activeSceneName(), "1.MainMenu");
    ASSERT_TRUE(engine->findPath("/Canvas/VideoAdButton")->activeInHierarchy());
    watch(60, {"/Canvas/MainPanel/PlayBtn", "/Canvas/MainPanel/MiniGamesBtn", "/CoinCanvas/CoinPanel"});
    // Invoked by name, as a button's click would; the second watch then covers the controls of the
    // selection panel.
    ASSERT_TRUE(invokeMethod(*engine->findPath("/GameController"), "PlayBtnClicked"));
    seconds(1.5);
    watch(60, {"/Canvas/SelectionPanel/LevelButtons/ClassRoomBtn", "/Canvas/SelectionPanel/LevelButtons/KitchenBtn",
               "/Canvas/SelectionPanel/LevelButtons/LabBtn", "/Canvas/SelectionPanel/LevelButtons/BasketBallBtn",
               "/Canvas/SelectionPanel/LevelButtons/DrawingBtn", "/CoinCanvas/CoinPanel"});
}

// Two sizes are 16:9, the others 4:3, 16:10 and a wide 19.5:9. The sizes are joined by a letter
// because test names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Screens, MenuLayoutTest,
                         ::testing::Values(std::pair{1920, 1080}, std::pair{1440, 1080}, std::pair{1280, 720},
                                           std::pair{1680, 1050}, std::pair{2340, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// Ad controls belong to the menu alone: the splash, the loading screen and every level have
// none a child could press, and the native ad card does not follow the child there.
TEST_F(GameFixture, AdControlsShowOnlyInTheMenu) {
    static const std::set<std::string> adMethods = {"ShowRewardedInterstitialAd", "ShowNativeAd"};
    // Gives one "object.method" entry for each matching click call, counting only buttons that are
    // enabled on an active object.
    auto liveAdControls = [&] {
        std::vector<std::string> found;
        engine->forEachObject([&](SceneObject& o) {
            if (!o.activeInHierarchy()) return;
            auto* b = o.getComponent<Button>();
            if (!b || !b->enabled()) return;
            for (auto& call : b->onClick)
                if (adMethods.count(call.method)) found.push_back(o.name() + "." + call.method);
        });
        return found;
    };
    // A scene with no such canvas counts as not showing the card.
    auto nativeShown = [&] {
        SceneObject* canvas = engine->findPath("/NativeAdCanvas");
        return canvas && canvas->activeInHierarchy();
    };
    ASSERT_TRUE(engine->loadSceneNow("0.Splash"));
    // Polls for at most 8 x 0.25 = 2 seconds and stops at the scene change, before the menu's own
    // ad controls could be taken for the splash's.
    for (int i = 0; i < 8; ++i) {
        seconds(0.25);
        if (engine->activeSceneName() != "0.Splash") break;
        // The message is evaluated only when the expectation fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(liveAdControls().empty()) << liveAdControls().front();
        EXPECT_FALSE(nativeShown());
    }
    seconds(1.0);
    ASSERT_EQ(engine->activeSceneName(), "1.MainMenu");
    // Proves that the search can find ad controls; without it, the empty results for the levels
    // would mean nothing.
    EXPECT_FALSE(liveAdControls().empty()) << "the menu's own ad controls are gone";
    // The card is put up first, so that its absence in the levels shows that leaving the menu
    // hides it.
    ASSERT_TRUE(invokeMethod(*engine->findPath("/Canvas/AdButtons"), "ShowNativeAd"));
    frames(1);
    ASSERT_TRUE(nativeShown());

    for (const char* level :
         {"1.1.LoadingScreen", "2.BasketBall", "3.Drawing", "4.ClassRoom", "5.Lab", "6.Kitchen", "DrawingScene"}) {
        ASSERT_TRUE(engine->loadSceneNow(level)) << level;
        seconds(1.0);
        std::vector<std::string> found = liveAdControls();
        EXPECT_TRUE(found.empty()) << level << " offers " << found.front();
        EXPECT_FALSE(nativeShown()) << "the native ad card shows in " << level;
    }
}

// The clock turns by time, not by frames: a second is the same turn at 30 and at 144 frames a
// second.
TEST_F(GameFixture, TheMenuClockTurnsAtTheSameRateAtAnyFrameRate) {
    ASSERT_TRUE(engine->loadSceneNow("0.Splash"));
    seconds(2.5);
    SceneObject* needle = engine->findPath("/Canvas/MainPanel/Clock/ClockNeedle");
    ASSERT_NE(needle, nullptr);
    auto turnOverASecond = [&](int fps) {
        // Unwrapped over small steps, so whole turns are not lost.
        float turned = 0.f, last = needle->transform().eulerAngles().z;
        for (int i = 0; i < fps; ++i) {
            engine->step(1.0 / fps);
            float now = needle->transform().eulerAngles().z;
            // Takes the shortest way round, in [-180, 180): from 5 to 355 degrees gives fmod(890,
            // 360) - 180 = -10, not 350. Holds while one step turns less than half a circle, and
            // the 540 keeps the dividend positive.
            float d = std::fmod(now - last + 540.f, 360.f) - 180.f;
            turned += d;
            last = now;
        }
        return turned;
    };
    // The second run carries on from where the first left the needle; only the angle turned is
    // compared.
    float at30 = turnOverASecond(30), at144 = turnOverASecond(144);
    // Also rules out a needle that stands still, for which the two rates would agree trivially.
    EXPECT_LT(at30, -10.f) << "the needle should turn clockwise";
    EXPECT_NEAR(at30, at144, 1.f);
}
