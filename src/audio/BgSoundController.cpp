#include "audio/BgSoundController.h"

#include "platform/core/Engine.h"
#include "platform/registry/schema/Schema.h"

platform::Ref<BgSoundController> BgSoundController::instance;

void BgSoundController::Awake() {
    if (instance && instance.get() != this) {
        // The music of the first copy is already playing; switched off first, this copy's
        // audio source never starts.
        gameObject().setActive(false);
        engine().destroy(&gameObject());
        return;
    }
    instance = platform::Ref<BgSoundController>(this);
    engine().dontDestroyOnLoad(&gameObject());
}

void BgSoundController::Register(platform::Registry& registry) {
    using B = BgSoundController;
    registry.component<B>("BgSoundController")
        .inspect("instance", [](const B& self) { return nlohmann::json(B::instance.get() == &self); })
        .onReset([] { B::instance.reset(); });
}
