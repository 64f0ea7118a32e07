#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

namespace platform {
class Registry;
}

// Background music that survives scene loads. A later copy of the same object removes itself,
// so the music never doubles when its scene starts again.
class BgSoundScript : public platform::Behaviour {
public:
    // The copy that survives, once its scene has started.
    static platform::Ref<BgSoundScript> kept;

    void Awake() override;
    void Start() override;

    static void Register(platform::Registry& registry);
};
