#include "audio/BgSoundScript.h"

#include "platform/core/Engine.h"
#include "platform/registry/schema/Schema.h"

platform::Ref<BgSoundScript> BgSoundScript::kept;

namespace {
// Switched off first, so the copy's audio source never gets to start its music.
void removeCopy(platform::Component& keeper) {
    keeper.gameObject().setActive(false);
    keeper.engine().destroy(&keeper.gameObject());
}
}  // namespace

void BgSoundScript::Awake() {
    // Checked on creation, before the copy's own music starts, so the kept one plays unbroken.
    BgSoundScript* first = kept.get();
    if (first && first != this && first->gameObject().name() == gameObject().name()) removeCopy(*this);
}

void BgSoundScript::Start() {
    if (gameObject().isDestroying()) return;
    engine().dontDestroyOnLoad(&gameObject());
    if (!kept) kept = platform::Ref<BgSoundScript>(this);
}

void BgSoundScript::Register(platform::Registry& registry) {
    using B = BgSoundScript;
    registry.component<B>("BgSoundScript").onReset([] { B::kept.reset(); });
}
