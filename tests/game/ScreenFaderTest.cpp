/*
 * Checks the fading cover of ScreenFader: its alpha drops by 0.8 a second, moves on with each
 * overlay pass, and rises again after sceneLoaded(1).
 */
#include "GameFixture.h"

#include "app/ScreenFader.h"
#include "platform/ui/Overlay.h"

namespace {

class ScreenFaderTest : public GameFixture {};

TEST_F(ScreenFaderTest, UncoversInAboutOneAndAQuarterSecondsAndDrawsTheCover) {
    auto* fader = engine->createObject("Fader")->addComponent<ScreenFader>();
    EXPECT_EQ(ScreenFader::instance.get(), fader);
    frames(60);
    // Sixty frames are one second, leaving 0.2. That needs 15 more frames, so after 16 the alpha
    // must rest at exactly 0 and not go below it.
    EXPECT_NEAR(fader->a, 1.f - 0.8f, 1e-3f);
    auto& overlay = engine->get<platform::Overlay>();
    ASSERT_EQ(overlay.lastFrame().size(), 1u);
    const auto& cmd = overlay.lastFrame()[0];
    EXPECT_EQ(cmd.depth, -1000);
    EXPECT_NEAR(cmd.tint.a, fader->a, 1e-6f);
    EXPECT_FLOAT_EQ(cmd.screenRect.width, 1920.f);
    EXPECT_FLOAT_EQ(cmd.screenRect.height, 1080.f);
    frames(16);
    EXPECT_FLOAT_EQ(fader->a, 0.f);
}

TEST_F(ScreenFaderTest, EveryOverlayPassAdvancesAndDirectionCanTurn) {
    auto* fader = engine->createObject("Fader")->addComponent<ScreenFader>();
    frames(1);
    float afterOne = fader->a;
    fader->a = 1.f;
    // Two passes a frame fade twice as fast.
    engine->get<platform::Overlay>().setPasses(fader->overlayPass(), 2);
    frames(1);
    EXPECT_NEAR(1.f - fader->a, 2.f * (1.f - afterOne), 1e-4f);
    fader->sceneLoaded(1);
    // More than the 75 frames a full fade takes, so an exact 1 also shows that the alpha stops
    // there.
    frames(120);
    EXPECT_FLOAT_EQ(fader->a, 1.f);
}

}  // namespace
