/*
 * Keeps the tune, the two pictures and the stored preference in step. Start applies the stored
 * choice; Toggle inverts it, stores it and applies it through the same method. The preference is
 * the only record of the choice, so no separate flag can drift from it.
 */
#include "presentation/MusicToggle.h"

#include "platform/core/Engine.h"
#include "platform/media/AudioSource.h"
#include "platform/registry/schema/Schema.h"
#include "platform/store/PreferenceStore.h"

// Every value other than 1 counts as on.
bool MusicToggle::musicOn() const { return engine().get<platform::PreferenceStore>().getInt(preferenceKey) != 1; }

void MusicToggle::Start() { apply(musicOn()); }

void MusicToggle::Toggle() {
    bool on = !musicOn();
    engine().get<platform::PreferenceStore>().setInt(preferenceKey, on ? 0 : 1);
    apply(on);
}

void MusicToggle::apply(bool on) {
    if (platform::AudioSource* m = music.get()) {
        // A tune already playing is left alone, so applying "on" again does not call Play a second
        // time.
        if (on && !m->isPlaying()) m->Play();
        if (!on) m->Stop();
    }
    if (onPicture) onPicture->setActive(on);
    if (offPicture) offPicture->setActive(!on);
}

void MusicToggle::Register(platform::Registry& registry) {
    using M = MusicToggle;
    registry.component<M>("MusicToggle")
        .field("music", &M::music)
        .field("onPicture", &M::onPicture)
        .field("offPicture", &M::offPicture)
        .field("preferenceKey", &M::preferenceKey)
        .method("Toggle", &M::Toggle);
}
