#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <memory>

namespace platform {
class Registry;
class AudioSource;
class AudioClip;
}  // namespace platform

// Every press of a button of this component's scene plays `clip` on `source`, layered over
// what plays there, before the button's own bindings run. Buttons made at run time and
// buttons whose listeners a buyer replaced sound too.
class ButtonSounds : public platform::Behaviour {
public:
    std::shared_ptr<platform::AudioClip> clip;
    platform::Ref<platform::AudioSource> source;
    float volume = 1.f;

    void OnEnable() override;
    void OnDisable() override;

    static void Register(platform::Registry& registry);

private:
    int observer_ = 0;
};
