#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <memory>
#include <string>

namespace platform {
class Registry;
class AudioSource;
class AudioClip;
}  // namespace platform

// The mini games' effect player: one-shots that layer over each other, and one looping clip.
class SoundManager : public platform::Behaviour {
public:
    using Clip = std::shared_ptr<platform::AudioClip>;

    static platform::Ref<SoundManager> instance;

    platform::Ref<platform::AudioSource> effectSource;
    platform::Ref<platform::AudioSource> loopSource;

    void Awake() override;

    void PlayEffect(const Clip& x);
    void PlayLoop(const Clip& x);
    void StopLoop();

    static void Register(platform::Registry& registry);

private:
    // Scene bindings name a clip; code passes the clip itself.
    void playEffectNamed(std::string clip);
    void playLoopNamed(std::string clip);
};
