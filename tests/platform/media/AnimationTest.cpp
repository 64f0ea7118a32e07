/*
 * Checks that clips drive fields, fire events and end at exact frames, and that they load from
 * JSON and from scene fields. Most tests set up an inactive object with a probe and a player,
 * activate it so that the clip starts, then step frames and read the probe. The first sample, at
 * clip time 0, falls on the frame after the start, so a moment t seconds in is reached t * 60
 * frames later. Calls are logged with their frame number, which makes early, late and repeated
 * events visible.
 */
#include "MediaFixture.h"

using namespace media_test;

namespace {

class AnimationTest : public MediaTest {
protected:
    // An object with a Probe and an Animation on `clip`; active (and so playing) at once.
    Animation* animated(const std::string& name, std::shared_ptr<AnimationClip> clip, Probe** probe = nullptr) {
        SceneObject* o = dormant(name);
        auto* p = o->addComponent<Probe>();
        if (probe) *probe = p;
        auto* a = o->addComponent<Animation>();
        a->clip = std::move(clip);
        // Activation is what starts playing, so the clip has to be in place before this line.
        o->setActive(true);
        return a;
    }
};

TEST_F(AnimationTest, EventsFireOnceAtTheirTimesThenTheEndEvent) {
    auto clip = clipFrom(R"({"name": "Pour", "length": 1,
        "events": [{"time": 0, "function": "Hit"}, {"time": 0.5, "function": "Mark", "arg": 7}],
        "endEvent": "Done"})");
    Probe* probe = nullptr;
    Animation* anim = animated("Glass", clip, &probe);
    std::vector<std::string> ends;
    anim->addEndListener([&](Animation&, const AnimationClip& c) { ends.push_back(c.name); });

    // Played on activation (frame 0): time 0 is sampled on frame 1, 0.5 s on frame 31.
    frames(120);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Hit@1", "Mark7@31", "Done@61"}));
    EXPECT_EQ(ends, std::vector<std::string>{"Pour"});
    EXPECT_FALSE(anim->isPlaying());

    // A finished clip plays again from the start, events and all.
    probe->calls.clear();
    EXPECT_TRUE(anim->Play());
    // Play was called after frame 120, so time 0 is sampled on frame 121, the half second on 151
    // and the end on 181. Seventy frames run past that.
    frames(70);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Hit@121", "Mark7@151", "Done@181"}));

    auto recorded = events("animation");
    // Two entries for two plays: a clip that runs out by itself adds none.
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0]["object"], "Glass");
    EXPECT_EQ(recorded[0]["clip"], "Pour");
    EXPECT_EQ(recorded[0]["op"], "play");
}

TEST_F(AnimationTest, TimeScaleZeroHoldsTheClipAndItsEvents) {
    auto clip = clipFrom(R"({"name": "Grow", "curves": [{"property": "MediaProbe.value", "keys": [[0, 0], [1, 1]]}],
        "endEvent": "Done"})");
    Probe* probe = nullptr;
    Animation* anim = animated("Bubble", clip, &probe);
    // The first frame samples time 0 and the next 30 bring the clip to 0.5 s. No length is given,
    // so it comes from the last key, at 1 s.
    frames(31);
    const float held = probe->value;
    EXPECT_NEAR(held, 0.5f, 1e-3f);

    engine.time().timeScale = 0.f;
    // Five seconds of frames at scale zero must move neither the value nor the end event. The 30
    // frames after the scale returns are just what the clip still lacked.
    frames(300);
    EXPECT_FLOAT_EQ(probe->value, held);
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_TRUE(probe->calls.empty());

    engine.time().timeScale = 1.f;
    frames(30);
    EXPECT_FLOAT_EQ(probe->value, 1.f);
    EXPECT_EQ(probe->calls.size(), 1u);
    EXPECT_FALSE(anim->isPlaying());
}

// One row for each pairing of player mode and clip mode. The curve rises from 0 to 1 in one
// second, so the probe's value is also the position of the play head.
struct WrapCase {
    WrapMode player;
    const char* clipMode;
    float valueAt1_25;
    bool playingAt1_25;
    float valueAt2_5;
    int endsBy2_5;
    int startsBy2_5;  // passes through the event at time 0
};

class WrapModeTest : public AnimationTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrapModeTest, PlayHeadAndEventsFollowTheWrap) {
    const WrapCase& c = GetParam();
    auto clip = clipFrom(std::string(R"({"name": "Swing", "wrapMode": ")") + c.clipMode + R"(",
        "curves": [{"property": "MediaProbe.value", "keys": [[0, 0], [1, 1]]}],
        "events": [{"time": 0, "function": "Hit"}]})");
    SceneObject* o = dormant("Swing");
    auto* probe = o->addComponent<Probe>();
    auto* anim = o->addComponent<Animation>();
    anim->clip = clip;
    anim->wrapMode = c.player;
    int ends = 0;
    anim->addEndListener([&](Animation&, const AnimationClip&) { ++ends; });
    o->setActive(true);

    frames(76);  // 1.25 s after the first sample
    EXPECT_NEAR(probe->value, c.valueAt1_25, 1e-3f);
    EXPECT_EQ(anim->isPlaying(), c.playingAt1_25);
    // Frame 151 is 150 frames after the first sample, or 2.5 s.
    frames(75);  // 2.5 s
    EXPECT_NEAR(probe->value, c.valueAt2_5, 1e-3f);
    EXPECT_EQ(ends, c.endsBy2_5);
    EXPECT_EQ(static_cast<int>(probe->calls.size()), c.startsBy2_5);
}

INSTANTIATE_TEST_SUITE_P(Modes, WrapModeTest,
                         ::testing::Values(WrapCase{WrapMode::Once, "Loop", 1.f, false, 1.f, 1, 1},
                                           WrapCase{WrapMode::Loop, "Once", 0.25f, true, 0.5f, 2, 3},
                                           // Turns at 1 s and back at 2 s; the end is only the forward end.
                                           WrapCase{WrapMode::PingPong, "Once", 0.75f, true, 0.5f, 1, 2},
                                           WrapCase{WrapMode::ClampForever, "Once", 1.f, true, 1.f, 1, 1},
                                           // The player's Default defers to the clip.
                                           WrapCase{WrapMode::Default, "Loop", 0.25f, true, 0.5f, 2, 3},
                                           WrapCase{WrapMode::Default, "Default", 1.f, false, 1.f, 1, 1}),
                         [](const ::testing::TestParamInfo<WrapCase>& info) {
                             // Both modes go into the test name because it must be unique, and two
                             // rows share the player's Default.
                             return std::string(wrapModeName(info.param.player)) + "_clip" + info.param.clipMode;
                         });

// Paths are relative to the player's object, so "Arm/Hand" is a grandchild and a curve without a
// path drives the root itself. At 0.25 s the numeric curves stand a quarter of the way between
// their keys: x is 2.5, the root's turn 22.5 degrees and the scale 1 + 0.25 * 2 = 1.5.
TEST_F(AnimationTest, CurvesDriveChildPathsAndRegisteredFields) {
    auto clip = clipFrom(R"({"name": "Wave", "length": 1, "curves": [
        {"path": "Arm", "property": "localPosition.x", "keys": [[0, 0], [1, 10]]},
        {"property": "rotation.z", "keys": [[0, 0], [1, 90]]},
        {"path": "Arm", "property": "scale", "keys": [[0, [1, 1, 1]], [1, [3, 3, 3]]]},
        {"path": "Arm", "property": "rotation.x", "keys": [[0, 0], [1, 170]]},
        {"path": "Arm/Hand", "property": "MediaProbe.color", "keys": [[0, [1, 1, 1, 0]], [1, "#ffffffff"]]},
        {"path": "Arm/Hand", "property": "MediaProbe.color.r", "keys": [[0, 0.5]]},
        {"path": "Arm/Hand", "property": "MediaProbe.value", "step": true, "keys": [[0, 1], [0.5, 2]]},
        {"path": "Arm/Hand", "property": "MediaProbe.label", "keys": [[0, "first"], [0.5, "second"]]},
        {"path": "Arm/Hand", "property": "active", "keys": [[0, true], [0.75, false]]}]})");
    SceneObject* root = dormant("Root");
    SceneObject* arm = engine.createObject("Arm", &root->transform());
    SceneObject* hand = engine.createObject("Hand", &arm->transform());
    auto* probe = hand->addComponent<Probe>();
    // The y of 5 is there to show that the curve on x leaves it alone.
    arm->transform().setLocalPosition({0.f, 5.f, 0.f});
    root->addComponent<Animation>()->clip = clip;
    root->setActive(true);

    frames(16);  // 0.25 s
    EXPECT_NEAR(arm->transform().localPosition().x, 2.5f, 1e-3f);
    EXPECT_FLOAT_EQ(arm->transform().localPosition().y, 5.f);  // a one-channel curve leaves the others
    EXPECT_FLOAT_EQ(root->transform().localPosition().x, 0.f);
    EXPECT_NEAR(root->transform().localEulerAngles().z, 22.5f, 1e-2f);
    EXPECT_NEAR(arm->transform().localScale().y, 1.5f, 1e-3f);
    // The whole-colour curve alone would give red 1; the curve on color.r, listed after it, sets
    // 0.5 and leaves the other channels.
    EXPECT_NEAR(probe->color.r, 0.5f, 1e-3f);
    EXPECT_NEAR(probe->color.g, 1.f, 1e-3f);
    EXPECT_NEAR(probe->color.a, 0.25f, 1e-3f);
    // A stepped curve keeps its key's value until the next key, so there is no 1.5 at a quarter
    // second. The label is text and switches in the same way.
    EXPECT_FLOAT_EQ(probe->value, 1.f);
    EXPECT_EQ(probe->label, "first");
    EXPECT_TRUE(hand->activeSelf());

    frames(15);  // 0.5 s: stepped keys switch
    EXPECT_FLOAT_EQ(probe->value, 2.f);
    EXPECT_EQ(probe->label, "second");

    // Frame 47 is 46 frames after the first sample, about 0.767 s, just beyond the key that turns
    // the hand off.
    frames(16);  // past 0.75 s
    EXPECT_FALSE(hand->activeSelf());
    // Past 90 degrees one channel still turns about its own axis alone.
    const glm::quat expected = quatFromEulerDegrees({170.f * 46.f / 60.f, 0.f, 0.f});
    // A quaternion and its negative are the same rotation, hence the absolute value. The angle is
    // compared as a rotation, about 130 degrees, since Euler angles read back past 90 may come out
    // in another form.
    EXPECT_GT(std::abs(glm::dot(arm->transform().localRotation(), expected)), 0.9999f);
}

TEST_F(AnimationTest, EndEventMayPlayTheNextClip) {
    auto first = clipFrom(R"({"name": "KnifeIn", "length": 0.5, "endEvent": "Done"})");
    auto second = clipFrom(R"({"name": "KnifeCut", "length": 0.5, "events": [{"time": 0.25, "function": "Hit"}]})");
    SceneObject* o = dormant("Lemon");
    auto* probe = o->addComponent<Probe>();
    auto* anim = o->addComponent<Animation>();
    anim->clip = first;
    // Play by name looks among these clips, so the second must be listed although the first is the
    // default.
    anim->clips = {first, second};
    // Runs inside the first clip's end event, so the player must accept a new clip while it is
    // still finishing the old one.
    probe->onDone = [&] { EXPECT_TRUE(anim->Play("KnifeCut")); };
    o->setActive(true);

    frames(40);
    EXPECT_TRUE(anim->IsPlaying("KnifeCut"));
    EXPECT_FALSE(anim->IsPlaying("KnifeIn"));
    // The second clip takes its first sample on frame 32. Its event comes 15 frames later, on 47,
    // and its end on 62, within the 70 frames run.
    frames(30);
    // The second clip starts sampling on the frame after the end event that played it.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Done@31", "Hit@47"}));
    EXPECT_FALSE(anim->isPlaying());
    auto recorded = events("animation");
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[1]["clip"], "KnifeCut");
    EXPECT_EQ(recorded[1]["op"], "play");
}

TEST_F(AnimationTest, EndEventThatDisablesThePlayerLeavesItStopped) {
    auto cut = clipFrom(R"({"name": "KnifeCut", "length": 0.25, "endEvent": "Done"})");
    Probe* probe = nullptr;
    Animation* anim = animated("Lemon", cut, &probe);
    // Switches the player off from within its own end event. It must not be left marked as
    // playing, unlike a player disabled in the middle of a clip, which stays playing.
    probe->onDone = [&] { anim->setEnabled(false); };
    frames(20);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FALSE(anim->IsPlaying("KnifeCut"));

    anim->setEnabled(true);  // playAutomatically starts it again
    // Frame 21 takes the first sample of the new run, and 15 more frames reach 0.25 s on frame 36.
    frames(20);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Done@16", "Done@36"}));
}

TEST_F(AnimationTest, EventWithoutReceiverIsReportedAndPlayGoesOn) {
    auto clip = clipFrom(R"({"name": "Odd", "length": 0.2, "events": [{"time": 0.1, "function": "Nobody"}],
        "endEvent": "Done"})");
    Probe* probe = nullptr;
    animated("Thing", clip, &probe);
    // The event is due 6 frames after the first sample and the end after 12, so 20 frames cover
    // both. The end event must still arrive after the failed one.
    frames(20);
    EXPECT_TRUE(logged(LogLevel::Error, "Animation event 'Nobody' of clip 'Odd' on 'Thing'"));
    EXPECT_EQ(probe->calls.size(), 1u);
}

TEST_F(AnimationTest, PlayStopAndActivation) {
    auto hint = clipFrom(R"({"name": "Hint", "wrapMode": "Loop",
        "curves": [{"property": "MediaProbe.value", "keys": [[0, 0], [1, 1]]}]})");
    Probe* probe = nullptr;
    Animation* anim = animated("Coin", hint, &probe);
    // Brings the clip to 30/60. A restart by the Play below would put the next frame at 0, and
    // carrying on puts it at 31/60.
    frames(31);
    // Play of the playing clip goes on from where it is.
    anim->Play();
    frames(1);
    EXPECT_NEAR(probe->value, 31.f / 60.f, 1e-3f);

    // Asking for an unknown clip fails with a warning and leaves the current one running.
    EXPECT_FALSE(anim->Play("Missing"));
    EXPECT_TRUE(logged(LogLevel::Warning, "no clip named 'Missing'"));
    EXPECT_TRUE(anim->IsPlaying("Hint"));

    // A disabled player holds its pose and stays playing.
    anim->setEnabled(false);
    frames(10);
    EXPECT_NEAR(probe->value, 31.f / 60.f, 1e-3f);
    EXPECT_TRUE(anim->isPlaying());
    anim->setEnabled(true);

    // Deactivation stops; playAutomatically starts afresh on reactivation.
    anim->gameObject().setActive(false);
    EXPECT_FALSE(anim->isPlaying());
    anim->gameObject().setActive(true);
    frames(1);
    EXPECT_TRUE(anim->isPlaying());
    // A fresh start samples time 0, whereas a resumed clip would show a value above 31/60.
    EXPECT_FLOAT_EQ(probe->value, 0.f);

    anim->Stop();
    EXPECT_FALSE(anim->isPlaying());
    std::vector<std::string> ops;
    for (auto& e : events("animation")) ops.push_back(e["op"]);
    // The entries come from activation, deactivation, reactivation and Stop. Play on the running
    // clip, the failed Play and the disabling and enabling add nothing.
    EXPECT_EQ(ops, (std::vector<std::string>{"play", "stop", "play", "stop"}));
}

TEST_F(AnimationTest, ClipFilesLoadWithTheirProblemsReported) {
    TempDir dir;
    dir.write("good.json", R"({"clips": [
        {"name": "Blink", "wrapMode": "Loop",
         "curves": [{"property": "MediaProbe.value", "keys": [[0, 0], [1, 1]]}],
         "events": [{"time": "end", "function": "Done"}]},
        {"name": "Nod", "length": 2}]})");
    // Each fault is put on a line of its own, so the line numbers in the messages can be checked.
    dir.write("bad.json",
              "{\"name\": \"Broken\", \"curves\": [\n"
              "  {\"property\": \"Nope.value\", \"keys\": [[0, 1]]},\n"
              "  {\"property\": \"MediaProbe.missing\", \"keys\": [[0, 1]]},\n"
              "  {\"property\": \"localPosition.x\", \"keys\": [[0, \"far\"]]}],\n"
              " \"events\": [{\"time\": 1}]}\n");
    dir.write("broken.json", "{\"name\": \n");
    AssetCatalog catalog;

    // The three are Blink, Nod and Broken. The file that does not parse adds no clip and does not
    // stop the others from loading.
    EXPECT_EQ(loadAnimationClips(catalog, dir.path()), 3);
    auto blink = catalog.find<AnimationClip>("Blink");
    ASSERT_TRUE(blink);
    EXPECT_EQ(blink->wrapMode, WrapMode::Loop);
    // Blink gives no length, so it is taken from its last key at 1 s, and the event timed "end" is
    // marked atEnd.
    EXPECT_FLOAT_EQ(blink->length, 1.f);
    ASSERT_EQ(blink->events.size(), 1u);
    EXPECT_TRUE(blink->events[0].atEnd);
    EXPECT_FLOAT_EQ(catalog.find<AnimationClip>("Nod")->length, 2.f);
    // The bad curves are left out; the clip itself stays.
    EXPECT_TRUE(catalog.find<AnimationClip>("Broken")->curves.empty());

    const std::string bad = dir.path() + "/bad.json:";
    EXPECT_TRUE(logged(LogLevel::Error, bad + "2: clip 'Broken': curves[0]: unknown component type 'Nope'"));
    EXPECT_TRUE(logged(LogLevel::Error, bad + "3: clip 'Broken': curves[1]: component MediaProbe has no field"));
    EXPECT_TRUE(logged(LogLevel::Error, bad + "4: clip 'Broken': curves[2]: key 0: a key value must be a number"));
    EXPECT_TRUE(logged(LogLevel::Error, bad + "5: clip 'Broken': events[0]: an event needs a \"function\""));
    EXPECT_TRUE(logged(LogLevel::Error, dir.path() + "/broken.json:2:"));
}

TEST_F(AnimationTest, SceneFieldsNameClipsAndWrapMode) {
    auto pour = std::make_shared<AnimationClip>();
    pour->name = "Pour";
    auto salt = std::make_shared<AnimationClip>();
    salt->name = "AddSalt";
    AssetCatalog::global().add(AnimationClip::kKind, pour);
    AssetCatalog::global().add(AnimationClip::kKind, salt);

    // Turns asset names from the JSON into assets of the global catalog. Object lookups fail
    // outright, which does no harm here since none of the four fields refers to an object.
    struct Context : FieldContext {
        SceneObject* resolveObject(const std::string&, std::string& e) override {
            e = "none";
            return nullptr;
        }
        std::shared_ptr<Asset> resolveAsset(const std::string& kind, const std::string& name, std::string& e) override {
            auto a = AssetCatalog::global().find(kind, name);
            if (!a) e = "no " + name;
            return a;
        }
    } ctx;
    SceneObject* o = dormant("Glass");
    auto* anim = o->addComponent<Animation>();
    const auto fields = nlohmann::json::parse(
        R"({"clip": "Pour", "clips": ["Pour", "AddSalt"], "wrapMode": "PingPong", "playAutomatically": false})");
    // Sets each field by its registered name, the way scene data does, so a renamed or
    // unregistered field fails here. The null check is an ASSERT because the next line uses the
    // pointer.
    for (auto& [key, value] : fields.items()) {
        const FieldInfo* f = Registry::global().field(*anim, key);
        ASSERT_NE(f, nullptr) << key;
        EXPECT_EQ(f->type->read(f->address(anim), value, ctx), "") << key;
    }
    EXPECT_EQ(anim->clip, pour);
    EXPECT_EQ(anim->GetClip("AddSalt"), salt);
    EXPECT_EQ(anim->wrapMode, WrapMode::PingPong);
    o->setActive(true);
    // The clip is set and the object active, so playAutomatically being false is what keeps the
    // player still.
    EXPECT_FALSE(anim->isPlaying());
}

}  // namespace
