/*
 * Checks the playback state of AudioSource against counted frames, and the loading of sound
 * descriptions from a file. No sound is listened to: a clip here is a name and a length, and the
 * evidence is isPlaying(), the play head, the live one-shots and the "sound" events in the
 * engine's transcript. One step advances playback by 1/60 s, so a length in seconds times 60 gives
 * the frame on which a clip ends. Events mark explicit starts and stops; a clip that simply runs
 * out adds none.
 */
#include "MediaFixture.h"

using namespace media_test;

namespace {

class AudioTest : public MediaTest {
protected:
    static std::shared_ptr<AudioClip> clip(const std::string& name, float length) {
        auto c = std::make_shared<AudioClip>();
        c->name = name;
        c->length = length;
        return c;
    }
    // Clip and playOnAwake are set while the object is inactive, because activation is when
    // playOnAwake takes effect. The clip may be null for a source that is used only for one-shots.
    AudioSource* source(const std::string& name, std::shared_ptr<AudioClip> c, bool playOnAwake) {
        SceneObject* o = dormant(name);
        auto* s = o->addComponent<AudioSource>();
        s->clip = std::move(c);
        s->playOnAwake = playOnAwake;
        o->setActive(true);
        return s;
    }
    // "object clip op" for each sound event, with "+1shot" for one-shots.
    std::vector<std::string> sounds() {
        std::vector<std::string> out;
        for (auto& e : events("sound")) {
            // A null clip is written as "-", so the text conversion is not attempted on it. An
            // event without a "oneShot" entry counts as an ordinary one.
            std::string s = e["object"].get<std::string>() + " " +
                            (e["clip"].is_null() ? std::string("-") : e["clip"].get<std::string>()) + " " +
                            e["op"].get<std::string>();
            if (e.value("oneShot", false)) s += " +1shot";
            out.push_back(s);
        }
        return out;
    }
};

TEST_F(AudioTest, ClipPlaysForItsLengthInRealTime) {
    // Audio ignores the time scale: a paused game still hears its sounds end.
    engine.time().timeScale = 0.f;
    AudioSource* s = source("Jug", clip("pour", 0.5f), false);
    s->Play();
    // 0.5 s is 30 frames: after 29 the clip still plays with its head at 29/60 s, and the next
    // frame ends it.
    frames(29);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 29.f / 60.f, 1e-4f);
    frames(1);
    EXPECT_FALSE(s->isPlaying());

    // Looping never runs out; Stop ends it.
    s->loop = true;
    s->Play();
    // 600 frames are 10 s, or twenty passes of the clip, and the play head wraps to stay below
    // 0.5.
    frames(600);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_LT(s->time(), 0.5f);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    // Stopping what is already silent is no change.
    s->Stop();
    // Two plays but one stop: the first run ended by itself, which records nothing, and so does
    // the second Stop.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"Jug pour play", "Jug pour play", "Jug pour stop"}));
}

TEST_F(AudioTest, OneShotsLayerAndStopCutsThemAll) {
    AudioSource* s = source("Effects", nullptr, false);
    s->PlayOneShot(clip("flip", 0.25f));
    s->PlayOneShot(clip("match", 0.5f), 0.5f);
    EXPECT_EQ(s->oneShots().size(), 2u);
    // flip lasts 0.25 s, or 15 frames, so both one-shots live through frame 14 and only match is
    // left after frame 15. match ends at frame 30.
    frames(14);
    EXPECT_EQ(s->oneShots().size(), 2u);
    frames(1);
    ASSERT_EQ(s->oneShots().size(), 1u);
    EXPECT_EQ(s->oneShots()[0].clip->name, "match");
    EXPECT_FLOAT_EQ(s->oneShots()[0].volumeScale, 0.5f);
    // The source has no clip of its own here; a sounding one-shot alone makes isPlaying() true.
    EXPECT_TRUE(s->isPlaying());
    frames(15);
    EXPECT_FALSE(s->isPlaying());

    // Play of the channel's clip leaves one-shots sounding; Stop ends both.
    s->clip = clip("tune", 2.f);
    s->PlayOneShot(clip("jump", 1.f));
    s->Play();
    EXPECT_EQ(s->oneShots().size(), 1u);
    // Stop cuts both the tune and the jump one-shot but records a single event, under the name of
    // the channel's clip.
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->oneShots().empty());
    EXPECT_EQ(sounds(),
              (std::vector<std::string>{"Effects flip play +1shot", "Effects match play +1shot",
                                        "Effects jump play +1shot", "Effects tune play", "Effects tune stop"}));
}

TEST_F(AudioTest, PlayOnAwakePlaysWheneverTheSourceIsEnabled) {
    AudioSource* music = source("Music", clip("theme", 30.f), true);
    EXPECT_TRUE(music->isPlaying());
    // Disabling stops the music and enabling starts it again, both at once with no frame stepped.
    // That gives the play, stop, play sequence expected at the end.
    music->setEnabled(false);
    EXPECT_FALSE(music->isPlaying());
    music->setEnabled(true);
    EXPECT_TRUE(music->isPlaying());

    AudioSource* quiet = source("Quiet", clip("theme", 30.f), false);
    EXPECT_FALSE(quiet->isPlaying());
    quiet->gameObject().setActive(false);
    // Play on an inactive object is refused with a warning and leaves no event, which is why Quiet
    // is absent from the final list.
    quiet->Play();
    EXPECT_FALSE(quiet->isPlaying());
    EXPECT_TRUE(logged(LogLevel::Warning, "AudioSource on 'Quiet' is not active and enabled"));

    EXPECT_EQ(sounds(), (std::vector<std::string>{"Music theme play", "Music theme stop", "Music theme play"}));
}

TEST_F(AudioTest, PauseHoldsThePlayHead) {
    AudioSource* s = source("Pin", clip("roll", 1.f), false);
    s->Play();
    frames(30);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    // The pause lasts 2 s, longer than the whole clip. The 30 frames left of its 60 still have to
    // run after UnPause.
    frames(120);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    frames(29);
    EXPECT_TRUE(s->isPlaying());
    frames(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, SoundFileLoadsGoodEntriesAndReportsBadOnes) {
    TempDir dir;
    // Entry N of the list, counted from 0, stands on line N + 2 of the file, which is how the
    // expected messages pair an index with a line.
    const std::string file = dir.write("assets/sounds.json",
                                       "{\"sounds\": [\n"
                                       "  {\"name\": \"click\", \"length\": 0.12, \"wave\": \"square\"},\n"
                                       "  {\"length\": 1},\n"
                                       "  {\"name\": \"boom\", \"length\": -1},\n"
                                       "  \"blast\",\n"
                                       "  {\"name\": \"click\", \"length\": 3},\n"
                                       "  {\"name\": \"cheer\", \"length\": 1.5}]}\n");
    AssetCatalog catalog;
    EXPECT_EQ(loadAudioClips(catalog, file), 2);
    auto click = catalog.find<AudioClip>("click");
    ASSERT_TRUE(click);
    // The later click with length 3 is rejected as a duplicate, so the first entry's 0.12 stays.
    EXPECT_FLOAT_EQ(click->length, 0.12f);
    EXPECT_EQ(click->description["wave"], "square");
    EXPECT_TRUE(catalog.find<AudioClip>("cheer"));
    EXPECT_FALSE(catalog.find<AudioClip>("boom"));

    EXPECT_TRUE(logged(LogLevel::Error, file + ":3: sounds[1]: \"name\" must be a non-empty text"));
    EXPECT_TRUE(logged(LogLevel::Error, file + ":4: sounds[2]: 'boom': \"length\" must be a number of seconds"));
    EXPECT_TRUE(logged(LogLevel::Error, file + ":5: sounds[3]: an entry must be an object"));
    EXPECT_TRUE(logged(LogLevel::Error, file + ":6: sounds[4]: a sound named 'click' already exists"));

    // Emptied so that the check below sees only what the missing file causes: it counts as no
    // sounds and is not reported.
    Log::clear();
    EXPECT_EQ(loadAudioClips(catalog, dir.path() + "/none.json"), 0);
    EXPECT_TRUE(Log::lines().empty());
}

}  // namespace
