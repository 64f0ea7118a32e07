// The shipped art and sounds: every sprite draws without a bad shape and shows something,
// every clip synthesises to its stated length.
#include "platform/backend/sdl/Art.h"
#include "platform/backend/sdl/Synth.h"
#include "platform/core/Asset.h"
#include "platform/media/AudioClip.h"
#include "platform/render/Sprite.h"

#include <gtest/gtest.h>

#ifndef LH_SOURCE_DIR
#define LH_SOURCE_DIR "."
#endif

using namespace platform;
using namespace platform::sdl;

TEST(ContentTest, EverySpriteDrawsCleanly) {
    AssetCatalog catalog;
    ASSERT_GT(loadSpriteFile(catalog, std::string(LH_SOURCE_DIR) + "/assets/sprites.json"), 0);
    for (const std::string& name : catalog.names(Sprite::kKind)) {
        auto sprite = catalog.find<Sprite>(name);
        ASSERT_TRUE(sprite) << name;
        std::vector<std::string> errors;
        // A quarter of the size keeps the test quick; the shapes are the same.
        Pixels p = rasteriseShapes(sprite->shapes, sprite->width, sprite->height, 0.25f, errors);
        EXPECT_TRUE(errors.empty()) << name << ": " << errors.front();
        bool visible = false;
        for (size_t i = 3; i < p.rgba.size() && !visible; i += 4) visible = p.rgba[i] > 0;
        EXPECT_TRUE(visible) << name << " draws nothing";
    }
}

TEST(ContentTest, EverySoundSynthesisesToItsLength) {
    AssetCatalog catalog;
    ASSERT_GT(loadAudioClips(catalog, std::string(LH_SOURCE_DIR) + "/assets/sounds.json"), 0);
    for (const std::string& name : catalog.names(AudioClip::kKind)) {
        auto clip = catalog.find<AudioClip>(name);
        std::vector<int16_t> samples;
        std::string error;
        EXPECT_TRUE(synthesise(clip->description, 22050, samples, error)) << name << ": " << error;
        EXPECT_NEAR(double(samples.size()) / 22050.0, clip->length, 0.02) << name;
    }
}
