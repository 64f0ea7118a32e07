/*
 * Plays the clip as a one-shot whenever the component is enabled, so hiding and showing the object
 * sounds it again; without a clip, or without an active source, it stays silent.
 */
#include "presentation/ActivationSound.h"

#include "platform/media/AudioSource.h"
#include "platform/registry/schema/Schema.h"

void ActivationSound::OnEnable() {
    platform::AudioSource* out = source.get();
    if (out && clip && out->isActiveAndEnabled()) out->PlayOneShot(clip, volume);
}

void ActivationSound::Register(platform::Registry& registry) {
    using A = ActivationSound;
    registry.component<A>("ActivationSound")
        .field("clip", &A::clip)
        .field("source", &A::source)
        .field("volume", &A::volume);
}
