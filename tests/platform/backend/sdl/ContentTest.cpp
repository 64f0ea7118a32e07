// The shipped sounds: every clip synthesises to its stated length; a spoken line fits in it.
#include "platform/backend/sdl/Speech.h"
#include "platform/backend/sdl/Synth.h"
#include "platform/core/Asset.h"
#include "platform/media/AudioClip.h"

#include <gtest/gtest.h>

#ifndef LH_SOURCE_DIR
#define LH_SOURCE_DIR "."
#endif

using namespace platform;
using namespace platform::sdl;

TEST(ContentTest, EverySoundSynthesisesToItsLength) {
    AssetCatalog catalog;
    ASSERT_GT(loadAudioClips(catalog, std::string(LH_SOURCE_DIR) + "/assets/sounds.json"), 0);
    for (const std::string& name : catalog.names(AudioClip::kKind)) {
        auto clip = catalog.find<AudioClip>(name);
        std::vector<int16_t> samples;
        std::string error;
        EXPECT_TRUE(synthesise(clip->description, 22050, samples, error)) << name << ": " << error;
        auto say = clip->description.find("say");
        if (say == clip->description.end()) {
            EXPECT_NEAR(double(samples.size()) / 22050.0, clip->length, 0.02) << name;
            continue;
        }
        // A spoken line: its tones (played without a synthesiser) and its words fit its length,
        // which is where the engine counts it as ended.
        EXPECT_LE(double(samples.size()) / 22050.0, clip->length + 0.02) << name;
        if (!speechAvailable()) continue;
        ASSERT_TRUE(speak(say->get<std::string>(), 22050, "", samples, error)) << name << ": " << error;
        EXPECT_LE(double(samples.size()) / 22050.0, clip->length) << name << " says more than its length";
        EXPECT_GE(double(samples.size()) / 22050.0, 0.3) << name;
    }
}
