#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <string>

namespace platform {
class Registry;
class AudioSource;
}  // namespace platform

// The menu tune and its on/off control. The choice is kept as the preference
// `preferenceKey` (1 = music off, so a fresh install plays it) and holds in every later run.
class MusicToggle : public platform::Behaviour {
public:
    platform::Ref<platform::AudioSource> music;
    // Shown while the music plays / while it is off (children of the control).
    platform::Ref<platform::SceneObject> onPicture;
    platform::Ref<platform::SceneObject> offPicture;
    std::string preferenceKey = "MusicOff";

    void Start() override;
    // Bound to the control.
    void Toggle();
    bool musicOn() const;

    static void Register(platform::Registry& registry);

private:
    void apply(bool on);
};
