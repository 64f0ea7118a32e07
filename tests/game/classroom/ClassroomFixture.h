/*
 * Builds the pieces of a classroom scene in code and reads back what they did. The member pointers
 * are null until buildController() runs, so a derived test calls it before touching room, wallet
 * or offer, then hangs its own marks, boards or panels on them and steps frames. Outcomes are read
 * in two ways: shown() looks at an object's active flag, while plays() and particlePlays() count
 * records in the engine's transcript.
 */
#pragma once

#include "../GameFixture.h"

#include "audio/SoundManager_Own.h"
#include "economy/CoinSystem.h"
#include "economy/RewardedVideoScript.h"
#include "levels/classroom/ClassRoom.h"
#include "platform/media/Animation.h"
#include "platform/media/AnimationClip.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/media/ParticleSystem.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <memory>
#include <string>

// Small classrooms built in code: the controller with its sound, the scene's reward-video
// popups and wallet, a sound manager, and whatever a test adds.
class ClassroomFixture : public GameFixture {
protected:
    using SceneObject = platform::SceneObject;

    // The active flag is set before the caller can add a component, so a panel made with active =
    // false receives its components while still inactive.
    SceneObject* make(const std::string& name, SceneObject* parent = nullptr, bool active = true) {
        SceneObject* o = engine->createObject(name, parent ? &parent->transform() : nullptr);
        o->setActive(active);
        return o;
    }
    static std::shared_ptr<platform::Sprite> sprite(const std::string& name) {
        auto s = std::make_shared<platform::Sprite>();
        s->name = name;
        s->width = s->height = 100;
        return s;
    }
    static std::shared_ptr<platform::AudioClip> clip(const std::string& name) {
        auto c = std::make_shared<platform::AudioClip>();
        c->name = name;
        return c;
    }
    static std::shared_ptr<platform::AnimationClip> loopClip(const std::string& name) {
        auto c = std::make_shared<platform::AnimationClip>();
        c->name = name;
        c->wrapMode = platform::WrapMode::Loop;
        // The curve is two number pairs, [0, 1] and [1, 1.2]. nlohmann turns a brace list into an
        // object only when each element is a pair starting with a string, so the plain {1, 1.2}
        // stays an array too.
        c->addCurve("", "localScale.x", nlohmann::json::array({nlohmann::json::array({0, 1}), {1, 1.2}}));
        return c;
    }
    platform::Image* image(const std::string& name, SceneObject* parent = nullptr, bool active = true) {
        return make(name, parent, active)->addComponent<platform::Image>();
    }
    template <class T>
    static platform::Ref<T> ref(T* t) {
        return platform::Ref<T>(t);
    }
    // Reads the object's own flag, not its parents'. An unset reference counts as not shown, so a
    // false result does not prove that the object exists.
    static bool shown(const platform::Ref<SceneObject>& o) { return o && o->activeSelf(); }
    template <class C>
    static bool shown(const platform::Ref<C>& c) {
        // Asks about the object that carries the component; whether the component itself is
        // enabled plays no part.
        return c && c->gameObject().activeSelf();
    }

    // The controller, its reward-video controller, a wallet and a sound manager with one click
    // and one celebration clip. Nothing has started yet.
    void buildController() {
        controller = make("GameController");
        wrongSound = controller->addComponent<platform::AudioSource>();
        // A sound started on awake would be counted by plays() next to those the test causes.
        wrongSound->playOnAwake = false;
        wrongSound->clip = clip("wrong");
        wallet = controller->addComponent<CoinSystem>();
        offer = controller->addComponent<RewardedVideoScript>();
        offer->videoAdButton = make("VideoAdButton")->ref();
        offer->hintPopup = make("HintPopup", nullptr, false)->ref();
        offer->notEnoughCoinsPopup = make("NotEnoughCoinsPopup", nullptr, false)->ref();
        offer->levelUnlockPopup = make("LevelUnlockPopup", nullptr, false)->ref();
        offer->videoAdPopUp = make("VideoAdPopUp", nullptr, false)->ref();
        offer->purchaseConfirmationPopup = make("PurchasePopup", nullptr, false)->ref();
        room = controller->addComponent<ClassRoom>();
        room->tick = sprite("tick");
        room->cross = sprite("cross");
        // Both buttons begin inactive, so a test that finds one shown knows the code under test
        // has activated it.
        room->next = make("Next", nullptr, false)->ref();
        room->next_mainMenuSelection = make("NextMainMenuSelection", nullptr, false)->ref();

        SceneObject* sm = make("SoundManager");
        channel = sm->addComponent<platform::AudioSource>();
        channel->playOnAwake = false;
        auto* manager = sm->addComponent<SoundManager_Own>();
        manager->clickSound = {clip("click")};
        // With a single celebration clip, a test can name the clip it expects to hear.
        manager->celebrationSounds = {clip("celebrate")};
    }

    // Sound starts recorded for an object ("SoundManager", "GameController"...), by clip.
    int plays(const std::string& object, const std::string& clipName = "") const {
        // Counts from the start of the transcript, not since the last call. An empty clipName
        // accepts any clip, and value() with a default lets records without a key pass through as
        // non-matches.
        int n = 0;
        for (auto& e : engine->transcript().eventsOfType("sound"))
            if (e.value("op", "") == "play" && e.value("object", "") == object &&
                (clipName.empty() || e.value("clip", "") == clipName))
                ++n;
        return n;
    }
    int particlePlays(const std::string& object) const {
        int n = 0;
        for (auto& e : engine->transcript().eventsOfType("particle"))
            if (e.value("op", "") == "play" && e.value("object", "") == object) ++n;
        return n;
    }

    // Plain pointers to objects the engine created: they are good only as long as that engine, and
    // a new engine needs a new buildController() call.
    SceneObject* controller = nullptr;
    platform::AudioSource* wrongSound = nullptr;
    platform::AudioSource* channel = nullptr;
    CoinSystem* wallet = nullptr;
    RewardedVideoScript* offer = nullptr;
    ClassRoom* room = nullptr;
};
