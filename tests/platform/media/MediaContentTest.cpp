/*
 * Checks that media assets stored in a content folder reach the components that use them. One test
 * lets a private catalog load the folder lazily through its registered loaders. The other fills
 * the global catalog by hand and then builds a scene from JSON text, whose components refer to
 * those assets by name. Both write the same three files, in which the controller refers to the
 * clip, so clips must be available when the controller is read.
 */
#include "MediaFixture.h"

#include "platform/registry/loader/Register.h"
#include "platform/registry/loader/SceneFiles.h"

using namespace media_test;

namespace {

// A content folder with one of each media asset.
void writeContent(const TempDir& dir) {
    dir.write("assets/sounds.json", R"({"sounds": [{"name": "content_pour", "length": 2}]})");
    dir.write("assets/animations/swirl.json",
              R"({"name": "ContentSwirl", "curves": [{"property": "MediaProbe.value", "keys": [[0, 0], [1, 1]]}]})");
    dir.write("assets/animations/controllers/glass.json",
              R"({"name": "ContentGlass", "states": [{"name": "Idle", "clip": "ContentSwirl"}]})");
}

class MediaContentTest : public MediaTest {};

TEST_F(MediaContentTest, LoadersReadTheContentFolderOnFirstLookup) {
    TempDir dir;
    writeContent(dir);
    AssetCatalog catalog;
    catalog.setContentDir(dir.path());
    addMediaAssetLoaders(catalog);

    // The controller is asked for first, so its loading has to bring in the clip it names. The
    // comparison below shows that the state and the catalog share one clip object.
    auto ctl = catalog.find<AnimatorController>("ContentGlass");
    ASSERT_TRUE(ctl);
    EXPECT_EQ(ctl->states[0].clip, catalog.find<AnimationClip>("ContentSwirl"));
    ASSERT_TRUE(catalog.find<AudioClip>("content_pour"));
    EXPECT_FLOAT_EQ(catalog.find<AudioClip>("content_pour")->length, 2.f);
    // The controllers folder lies inside the animations folder, so an empty log also shows that
    // the controller file was not reported as a bad clip.
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(MediaContentTest, SceneFilesSetUpEveryMediaComponent) {
    // The fixture registers only the media components and the probe; the loader's own are added
    // before the scene text is read.
    registerLoaderComponents(Registry::global());
    TempDir dir;
    writeContent(dir);
    // The global catalog may already have looked these kinds up, so fill it directly.
    AssetCatalog& global = AssetCatalog::global();
    // Clips are loaded before controllers, which look them up by name. The global catalog outlives
    // this test, so these asset names should stay unique among tests that use it.
    loadAudioClips(global, dir.path() + "/assets/sounds.json");
    loadAnimationClips(global, dir.path() + "/assets/animations");
    loadAnimatorControllers(global, dir.path() + "/assets/animations/controllers");

    auto result = loadSceneText(engine, R"({"name": "Lab", "objects": [
        {"name": "Glass", "components": [
            {"type": "MediaProbe"},
            {"type": "Animation", "clip": "ContentSwirl", "wrapMode": "Loop"},
            {"type": "AudioSource", "clip": "content_pour", "loop": true, "volume": 0.5},
            {"type": "ParticleSystem", "burstCount": 3, "emissionRate": 0, "startColor": "#ff8800",
             "sortingOrder": 4}]},
        {"name": "Dough", "components": [{"type": "Animator", "controller": "ContentGlass"}]}]})",
                                "Lab.json");
    ASSERT_TRUE(result.parsed);
    for (auto& p : result.problems) ADD_FAILURE() << p.text();
    frames(2);

    SceneObject* glass = engine.find("Glass");
    ASSERT_NE(glass, nullptr);
    EXPECT_TRUE(glass->getComponent<Animation>()->IsPlaying("ContentSwirl"));
    EXPECT_TRUE(glass->getComponent<AudioSource>()->isPlaying());
    auto* ps = glass->getComponent<ParticleSystem>();
    // With an emission rate of 0 the only particles are the 3 of the burst, so the count is exact.
    EXPECT_EQ(ps->particleCount(), 3);
    EXPECT_EQ(ps->sortingOrder, 4);
    // The green part of #ff8800 is 0x88, or 136, which gives about 0.533 on a scale of 0 to 1.
    EXPECT_NEAR(ps->particles()[0].color.g, 0x88 / 255.f, 1e-3f);
    EXPECT_EQ(engine.find("Dough")->getComponent<Animator>()->currentStateName(), "Idle");
}

}  // namespace
