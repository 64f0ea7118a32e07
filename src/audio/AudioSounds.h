/*
 * Declares a component that only holds clips and plays none itself; callers reach it through a
 * static handle.
 */
#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <memory>

namespace platform {
class Registry;
class AudioClip;
}  // namespace platform

// The mini games' table of effect clips.
class AudioSounds : public platform::Behaviour {
public:
    using Clip = std::shared_ptr<platform::AudioClip>;

    static platform::Ref<AudioSounds> instance;

    // A clip left unassigned stays null, which SoundManager::PlayEffect skips.
    Clip button1, matchcard, cardflip, itemdrop1, jump, blast;

    void Awake() override;

    static void Register(platform::Registry& registry);
};
