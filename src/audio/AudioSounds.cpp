/*
 * Publishes the clip table through a static handle on Awake and binds its clips by name; the
 * registry's reset clears the handle.
 */
#include "audio/AudioSounds.h"

#include "platform/media/AudioClip.h"
#include "platform/registry/schema/Schema.h"

platform::Ref<AudioSounds> AudioSounds::instance;

// Replaces the handle without a check, so the last copy to awake is the shared one.
void AudioSounds::Awake() { instance = platform::Ref<AudioSounds>(this); }

void AudioSounds::Register(platform::Registry& registry) {
    using A = AudioSounds;
    registry.component<A>("AudioSounds")
        .field("button1", &A::button1)
        .field("matchcard", &A::matchcard)
        .field("cardflip", &A::cardflip)
        .field("itemdrop1", &A::itemdrop1)
        .field("jump", &A::jump)
        .field("blast", &A::blast)
        .inspect("instance", [](const A& self) { return nlohmann::json(A::instance.get() == &self); })
        .onReset([] { A::instance.reset(); });
}
