#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <string>

namespace platform {
class Registry;
}

// Starts and stops the audio source of a scene object found by name. Holds no state; scenes
// bind to it, and code reaches it through Inst().
class SoundController : public platform::Behaviour {
public:
    // The shared instance: the first one placed in a scene, else the plain one Inst() makes.
    static platform::Ref<SoundController> inst;

    static SoundController& Inst();

    void Awake() override;

    void SoundPlaying(std::string SName);
    void SoundStop(std::string SName);

    static void Register(platform::Registry& registry);
};
