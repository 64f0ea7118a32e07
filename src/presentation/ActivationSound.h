#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <memory>

namespace platform {
class Registry;
class AudioSource;
class AudioClip;
}  // namespace platform

// Plays `clip` on `source` each time its object is shown (a popup opening, a reward).
class ActivationSound : public platform::Behaviour {
public:
    std::shared_ptr<platform::AudioClip> clip;
    platform::Ref<platform::AudioSource> source;
    float volume = 1.f;

    void OnEnable() override;

    static void Register(platform::Registry& registry);
};
