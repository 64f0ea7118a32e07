/*
 * Plays clips on two separate audio sources, so stopping the loop leaves the effects alone. Code
 * hands in clips directly; scene bindings go through the by-name wrappers, which look the clip up
 * in the asset catalog first.
 */
#include "audio/SoundManager.h"

#include "platform/core/Log.h"
#include "platform/media/AudioSource.h"
#include "platform/registry/schema/Schema.h"

platform::Ref<SoundManager> SoundManager::instance;

namespace {
// An unknown name gives a warning and a null clip, which PlayEffect then ignores.
SoundManager::Clip clipNamed(const std::string& name) {
    auto clip = platform::AssetCatalog::global().find<platform::AudioClip>(name);
    if (!clip) platform::Log::warning("SoundManager: no sound named '" + name + "'");
    return clip;
}
}  // namespace

void SoundManager::Awake() { instance = platform::Ref<SoundManager>(this); }

void SoundManager::PlayEffect(const Clip& x) {
    if (platform::AudioSource* source = effectSource.get(); source && x) source->PlayOneShot(x, 1.f);
}

void SoundManager::PlayLoop(const Clip& x) {
    platform::AudioSource* source = loopSource.get();
    if (!source) return;
    source->clip = x;
    source->Play();
}

void SoundManager::StopLoop() {
    platform::AudioSource* source = loopSource.get();
    if (!source) return;
    source->Stop();
    // Gives up the source's share of the clip; PlayLoop sets a new one before it plays.
    source->clip.reset();
}

void SoundManager::playEffectNamed(std::string clip) { PlayEffect(clipNamed(clip)); }
void SoundManager::playLoopNamed(std::string clip) { PlayLoop(clipNamed(clip)); }

void SoundManager::Register(platform::Registry& registry) {
    using S = SoundManager;
    // PlayEffect and PlayLoop are bound to the by-name wrappers, since a scene passes a string,
    // not a clip.
    registry.component<S>("SoundManager")
        .field("effectSource", &S::effectSource)
        .field("loopSource", &S::loopSource)
        .inspect("instance", [](const S& self) { return nlohmann::json(S::instance.get() == &self); })
        .method("PlayEffect", &S::playEffectNamed)
        .method("PlayLoop", &S::playLoopNamed)
        .method("StopLoop", &S::StopLoop)
        .onReset([] { S::instance.reset(); });
}
