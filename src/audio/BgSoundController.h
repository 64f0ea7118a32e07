#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

namespace platform {
class Registry;
}

// The background music object: it survives scene loads, and the first copy wins.
class BgSoundController : public platform::Behaviour {
public:
    static platform::Ref<BgSoundController> instance;

    static BgSoundController* Instance() { return instance.get(); }

    void Awake() override;

    static void Register(platform::Registry& registry);
};
