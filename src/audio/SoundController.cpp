/*
 * Turns an object's name into its audio source on each call and starts or stops that source.
 * Callers share one instance, taken from a scene or made on demand.
 */
#include "audio/SoundController.h"

#include "platform/core/Engine.h"
#include "platform/media/AudioSource.h"
#include "platform/registry/schema/Schema.h"

platform::Ref<SoundController> SoundController::inst;

namespace {
// Null when there is no running engine, no such object or no audio source on it; both callers then
// do nothing.
platform::AudioSource* sourceNamed(const std::string& name) {
    platform::Engine* engine = platform::Engine::current();
    platform::SceneObject* object = engine ? engine->find(name) : nullptr;
    return object ? object->getComponent<platform::AudioSource>() : nullptr;
}
}  // namespace

SoundController& SoundController::Inst() {
    if (SoundController* shared = inst.get()) return *shared;
    // Not in any scene: the operations use no state, so one plain instance, kept for the
    // process, serves every run.
    static SoundController* plain = new SoundController();
    // With the handle filled, a scene copy that awakes later leaves this instance in place.
    inst = platform::Ref<SoundController>(plain);
    return *plain;
}

void SoundController::Awake() {
    if (!inst) inst = platform::Ref<SoundController>(this);
}

void SoundController::SoundPlaying(std::string SName) {
    platform::AudioSource* source = sourceNamed(SName);
    // A source that is already playing is left alone, so repeated calls do not restart it.
    if (source && !source->isPlaying()) source->Play();
}

void SoundController::SoundStop(std::string SName) {
    platform::AudioSource* source = sourceNamed(SName);
    if (source && source->isPlaying()) source->Stop();
}

void SoundController::Register(platform::Registry& registry) {
    using S = SoundController;
    registry.component<S>("SoundController")
        .method("SoundPlaying", &S::SoundPlaying)
        .method("SoundStop", &S::SoundStop)
        .onReset([] { S::inst.reset(); });
}
