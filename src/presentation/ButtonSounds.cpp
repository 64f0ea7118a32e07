/*
 * Registers a press observer with the input system while enabled and plays a clip for presses from
 * its own scene. A nonzero observer id means registered; OnDisable hands it back and clears it, so
 * repeated calls do nothing.
 */
#include "presentation/ButtonSounds.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/media/AudioSource.h"
#include "platform/registry/schema/Schema.h"
#include "platform/ui/Button.h"

void ButtonSounds::OnEnable() {
    if (observer_) return;
    // The callback holds a Ref instead of `this`, so a press that arrives after the component is
    // gone finds null and returns.
    platform::Ref<ButtonSounds> self(this);
    observer_ = engine().get<platform::Input>().addPressObserver([self](platform::Button& pressed) {
        ButtonSounds* me = self.get();
        // A mini game over this scene has its own sounds; its presses are not ours.
        if (!me || pressed.gameObject().scene() != me->gameObject().scene()) return;
        platform::AudioSource* out = me->source.get();
        if (out && me->clip && out->isActiveAndEnabled()) out->PlayOneShot(me->clip, me->volume);
    });
}

void ButtonSounds::OnDisable() {
    if (!observer_) return;
    // The null check lets disabling work even when there is no input system; the id is cleared
    // either way.
    if (auto* input = engine().find<platform::Input>()) input->removePressObserver(observer_);
    observer_ = 0;
}

void ButtonSounds::Register(platform::Registry& registry) {
    using B = ButtonSounds;
    registry.component<B>("ButtonSounds")
        .field("clip", &B::clip)
        .field("source", &B::source)
        .field("volume", &B::volume);
}
