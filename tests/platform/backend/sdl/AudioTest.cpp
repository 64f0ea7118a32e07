/*
 * Drives an audio source through play, one-shots, pause, stop and deactivation, and reads the
 * mixer's own counts of playing and paused channels. After each change a frame steps the engine
 * and then updates the audio output, so the counts are read only once the mixer has had a chance
 * to follow the source.
 */
#include "platform/backend/sdl/Audio.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace platform;
using namespace platform::sdl;

namespace {

std::shared_ptr<AudioClip> tone(const char* name, float seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->length = seconds;
    // The segment lasts as long as the clip claims, so a five-second tone has sound for all of its
    // length.
    c->description = {{"segments", {{{"wave", "sine"}, {"from", 440}, {"to", 440}, {"dur", seconds}, {"vol", 0.3}}}}};
    return c;
}

// The mixer on SDL's silent driver: channels play and stop as on a real device.
class AudioTest : public ::testing::Test {
protected:
    AudioTest() {
        // Set before the audio output is created, so that SDL picks the silent driver when it
        // opens; the 1 replaces a value already in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio = std::make_unique<AudioOut>(engine);
        object = engine.createObject("Speaker");
        source = object->addComponent<AudioSource>();
        // Turned off so that the first count can be zero until Play is called.
        source->playOnAwake = false;
    }
    ~AudioTest() override {
        // Released by hand so that it is gone before SDL's audio subsystem is shut down.
        audio.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    void frame() {
        engine.step();
        audio->update();
    }

    Engine engine;
    std::unique_ptr<AudioOut> audio;
    SceneObject* object = nullptr;
    AudioSource* source = nullptr;
};

}  // namespace

TEST_F(AudioTest, ClipsAndOneShotsGetChannelsAndStopWithTheSource) {
    ASSERT_TRUE(audio->ready()) << SDL_GetError();
    source->clip = tone("hum", 5.f);
    frame();
    // Channel -1 asks about all channels, so the result is a count.
    EXPECT_EQ(Mix_Playing(-1), 0);
    source->Play();
    frame();
    EXPECT_EQ(Mix_Playing(-1), 1);
    source->PlayOneShot(tone("beep", 5.f));
    source->PlayOneShot(tone("boop", 5.f));
    frame();
    frame();
    // One channel for the clip and one for each one-shot.
    EXPECT_EQ(Mix_Playing(-1), 3);
    // Stop ends the clip and every one-shot.
    source->Stop();
    frame();
    EXPECT_EQ(Mix_Playing(-1), 0);

    // Playing again restarts; deactivating the object silences it.
    source->Play();
    frame();
    frame();
    EXPECT_EQ(Mix_Playing(-1), 1);
    source->Pause();
    frame();
    EXPECT_EQ(Mix_Paused(-1), 1);
    source->UnPause();
    frame();
    EXPECT_EQ(Mix_Paused(-1), 0);
    object->setActive(false);
    frame();
    EXPECT_EQ(Mix_Playing(-1), 0);
}
