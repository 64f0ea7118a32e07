/*
 * Tests the sound helpers against small scenes built in code: SoundManager's layered effects and
 * single loop, SoundController's start and stop by object name, and the two music keepers that
 * survive a scene change. Results are read from the AudioSource components and from the
 * transcript, whose play events show how often a clip was really started.
 */
#include "GameFixture.h"

#include "audio/AudioSounds.h"
#include "audio/BgSoundController.h"
#include "audio/BgSoundScript.h"
#include "audio/SoundController.h"
#include "audio/SoundManager.h"
#include "platform/media/AudioSource.h"

using platform::AudioSource;
using platform::SceneObject;

namespace {

// Builds a clip with just a name and a length in seconds. The name matters because the
// transcript's sound events are matched by it.
std::shared_ptr<platform::AudioClip> clip(const std::string& name, float length = 1.f) {
    auto c = std::make_shared<platform::AudioClip>();
    c->name = name;
    c->length = length;
    return c;
}

// Registers its scenes without loading one, so each test picks its own; manager stays null until
// "Sounds" is loaded.
class AudioHelpersTest : public GameFixture {
protected:
    // "Music" scenes hold a keeper with a playing tune; "Other" is somewhere else to go.
    void SetUp() override {
        GameFixture::SetUp();
        // A minute is far longer than the test's visits take, so the loop does not wrap and the
        // playing time only grows.
        tune = clip("tune", 60.f);
        for (const char* keeper : {"BgSoundController", "BgSoundScript"}) {
            // keeper points to a string literal, so the copy the lambda holds stays valid after
            // this loop ends.
            engine->registerScene(std::string("Music") + keeper, [this, keeper](platform::Engine& e, platform::Scene&) {
                SceneObject* music = e.createObject("Music");
                auto* source = music->addComponent<AudioSource>();
                source->clip = tune;
                source->loop = true;
                if (std::string(keeper) == "BgSoundController")
                    music->addComponent<BgSoundController>();
                else
                    music->addComponent<BgSoundScript>();
            });
        }
        engine->registerScene("Other", [](platform::Engine& e, platform::Scene&) { e.createObject("Ground"); });
        engine->registerScene("Sounds", [this](platform::Engine& e, platform::Scene&) {
            SceneObject* object = e.createObject("Sounds");
            auto* effects = object->addComponent<AudioSource>();
            // Neither source plays by itself, so a play event in this scene comes from the helper
            // under test.
            effects->playOnAwake = false;
            SceneObject* loopObject = e.createObject("Loop", &object->transform());
            auto* loop = loopObject->addComponent<AudioSource>();
            loop->playOnAwake = false;
            loop->loop = true;
            manager = object->addComponent<SoundManager>();
            manager->effectSource = platform::Ref<AudioSource>(effects);
            manager->loopSource = platform::Ref<AudioSource>(loop);
        });
    }
    // Counts the clip's play events since the transcript was last cleared.
    int starts(const std::string& clipName) {
        int n = 0;
        for (auto& e : engine->transcript().eventsOfType("sound"))
            if (e.value("op", "") == "play" && e["clip"] == clipName) ++n;
        return n;
    }
    std::shared_ptr<platform::AudioClip> tune;
    SoundManager* manager = nullptr;
};

TEST_F(AudioHelpersTest, EffectsLayerAndTheLoopIsReplacedAtOnce) {
    ASSERT_TRUE(engine->loadSceneNow("Sounds"));
    ASSERT_EQ(SoundManager::instance.get(), manager);
    auto bump = clip("bump"), ding = clip("ding");
    manager->PlayEffect(bump);
    manager->PlayEffect(ding);
    frames(1);
    // Both effects are voices of one source: the second must not cut off the first.
    auto voices = manager->effectSource->oneShots();
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_EQ(voices[0].clip, bump);
    EXPECT_EQ(voices[1].clip, ding);

    manager->PlayLoop(clip("first", 5.f));
    // Lets the first loop run for about half a second, so the zero time checked below proves that
    // the second began from its start.
    frames(30);
    auto second = clip("second", 5.f);
    manager->PlayLoop(second);
    EXPECT_EQ(manager->loopSource->clip, second);
    EXPECT_FLOAT_EQ(manager->loopSource->time(), 0.f);
    EXPECT_TRUE(manager->loopSource->isPlaying());
    manager->StopLoop();
    EXPECT_FALSE(manager->loopSource->isPlaying());
    EXPECT_EQ(manager->loopSource->clip, nullptr);
}

TEST_F(AudioHelpersTest, SoundControllerStartsOnlyWhatIsSilentAndIgnoresUnknownNames) {
    ASSERT_TRUE(engine->loadSceneNow("Sounds"));
    AudioSource* loop = manager->loopSource.get();
    loop->clip = clip("hum", 5.f);
    // Cleared so that the count of starts begins with the calls below.
    engine->transcript().clear();
    SoundController& sounds = SoundController::Inst();
    EXPECT_EQ(&SoundController::Inst(), &sounds);
    // The name is that of a scene object, not of a clip: "Loop" carries the source that plays
    // "hum".
    sounds.SoundPlaying("Loop");
    frames(30);
    sounds.SoundPlaying("Loop");
    // The second call found the source playing. One play event and a time past 0.4 s show that it
    // was neither started twice nor set back.
    EXPECT_EQ(starts("hum"), 1);
    EXPECT_GT(loop->time(), 0.4f);
    sounds.SoundPlaying("Nobody");
    sounds.SoundStop("Nobody");
    sounds.SoundStop("Sounds");  // an object without a playing source
    // Still playing, so the calls with names that match nothing playing did not touch another
    // source.
    EXPECT_TRUE(loop->isPlaying());
    sounds.SoundStop("Loop");
    EXPECT_FALSE(loop->isPlaying());
}

// The keeper of each kind, its scene started again: one tune, never restarted.
TEST_F(AudioHelpersTest, AMusicKeeperLetsTheFirstCopyWin) {
    for (const char* keeper : {"BgSoundController", "BgSoundScript"}) {
        // Gives "MusicBgSoundController" and "MusicBgSoundScript", the names registered in SetUp.
        const std::string scene = std::string("Music") + keeper;
        ASSERT_TRUE(engine->loadSceneNow(scene)) << keeper;
        frames(1);
        SceneObject* first = engine->find("Music");
        ASSERT_NE(first, nullptr);
        // Each visit leaves for "Other" and comes back, so a second copy is built twice and must
        // give way both times.
        for (int visit = 0; visit < 2; ++visit) {
            engine->loadScene("Other");
            // loadScene only asks for the change; the frames carry it out.
            frames(2);
            engine->loadScene(scene);
            frames(2);
        }
        int musics = 0;
        // find returns a single object even when there are several, so copies are counted by
        // walking them all, leaving out those already on their way out.
        engine->forEachObject([&](SceneObject& o) {
            if (o.name() == "Music" && !o.isDestroying()) ++musics;
        });
        EXPECT_EQ(musics, 1) << keeper;
        // The pointer taken before the visits still matches, so the survivor is the original and
        // not a later copy.
        EXPECT_EQ(engine->find("Music"), first) << keeper;
        EXPECT_EQ(starts("tune"), 1) << keeper;
        // A tune begun on the last return would have played for about two frames, some 0.03 s, so
        // more than 0.05 s means it ran on through the changes.
        EXPECT_GT(first->getComponent<AudioSource>()->time(), 0.05f) << keeper;
        // The keeper outlives scene loads, so it is removed by hand and the transcript emptied
        // before the other kind runs. Both kinds use the names "Music" and "tune", and leftovers
        // would be counted there.
        engine->destroy(first);
        frames(1);
        engine->transcript().clear();
    }
}

}  // namespace
