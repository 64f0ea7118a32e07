/*
 * Keeps mixer channels in step with the engine's audio sources. Samples are built once per clip
 * and cached in `sounds_`, and `sources_` remembers what each source was doing in the previous
 * frame. An update moves the remembered states into a new map one by one, so whatever is left
 * behind belongs to sources that have gone and is silenced. A source's channel is a mixer channel
 * from 0 up, -1 for none, or -2 when its clip has run out.
 */
#include "platform/backend/sdl/Audio.h"

#include "platform/backend/sdl/Speech.h"
#include "platform/backend/sdl/Synth.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"

#include <algorithm>
#include <cmath>

namespace platform::sdl {

// Every failure leaves `open_` false, which turns update() and the destructor into no-ops. The
// device must be open before the clips are built, because they are made at its rate.
AudioOut::AudioOut(Engine& engine) : engine_(engine) {
    if (!engine.config().dataDir.empty()) speechCache_ = engine.config().dataDir;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warning(std::string("sdl: no audio: ") + SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::warning(std::string("sdl: no audio: ") + Mix_GetError());
        return;
    }
    open_ = true;
    Uint16 format = 0;
    // The device may differ from what was asked for, and raw samples are not converted later, so
    // its real rate and channel count are used.
    Mix_QuerySpec(&rate_, &format, &channels_);
    Mix_AllocateChannels(32);
    for (const std::string& name : AssetCatalog::global().names(AudioClip::kKind))
        if (auto clip = AssetCatalog::global().find<AudioClip>(name)) chunk(clip.get());
}

AudioOut::~AudioOut() {
    if (!open_) return;
    // Playback stops before the chunks are freed, as the mixer may still be reading them.
    Mix_HaltChannel(-1);
    for (auto& [clip, sound] : sounds_)
        if (sound.chunk) Mix_FreeChunk(sound.chunk);
    Mix_CloseAudio();
}

// Maps 0..1 to the mixer's 0..128, so 0.5 gives 64; values outside the range are clamped.
int AudioOut::volumeOf(float volume) {
    return std::clamp(int(std::lround(volume * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

// Returns the cached chunk or builds it on first use. Null means the clip has no sound.
Mix_Chunk* AudioOut::chunk(const AudioClip* clip) {
    if (!clip) return nullptr;
    auto it = sounds_.find(clip);
    if (it != sounds_.end()) return it->second.chunk;
    // The entry exists before synthesis is tried, so a clip that fails keeps its null chunk and is
    // not tried, or logged, again.
    Sound& sound = sounds_[clip];
    std::vector<int16_t> mono;
    std::string error;
    // A line with words is spoken; its tones stand in where no synthesiser is built in.
    auto say = clip->description.is_object() ? clip->description.find("say") : clip->description.end();
    if (say != clip->description.end() && say->is_string() && speechAvailable()) {
        if (speak(say->get<std::string>(), rate_, speechCache_, mono, error))
            fitToLength(mono, clip->length);
        else
            Log::warning("sdl: sound '" + clip->name + "' could not be spoken: " + error);
    }
    if (mono.empty() && !synthesise(clip->description, rate_, mono, error))
        Log::warning("sdl: sound '" + clip->name + "' " + error);
    if (mono.empty()) return nullptr;
    sound.samples.reserve(mono.size() * size_t(channels_));
    for (int16_t s : mono)
        for (int c = 0; c < channels_; ++c) sound.samples.push_back(s);
    // The mixer does not copy these samples, so they live in `sounds_` beside the chunk and must
    // not be resized while it exists.
    sound.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(sound.samples.data()),
                                    Uint32(sound.samples.size() * sizeof(int16_t)));
    return sound.chunk;
}

void AudioOut::fitToLength(std::vector<int16_t>& mono, float seconds) const {
    // The engine counts the clip as ended at its length; a longer line fades out there.
    size_t keep = size_t(std::max(0.f, seconds) * float(rate_));
    if (mono.size() <= keep) return;
    mono.resize(keep);
    // The fade lasts a fiftieth of a second, 882 samples at 44100 Hz. It runs backwards from the
    // end: the last sample becomes 0 and earlier ones keep more.
    size_t fade = std::min(keep, size_t(rate_ / 50));
    for (size_t i = 0; i < fade; ++i) {
        int16_t& s = mono[keep - 1 - i];
        s = int16_t(int(s) * int(i) / int(fade));
    }
}

void AudioOut::halt(int channel, const AudioClip* clip) {
    if (channel >= 0 && Mix_Playing(channel) && Mix_GetChunk(channel) == chunk(clip)) Mix_HaltChannel(channel);
}

// Runs once per frame after the engine's step. For each source it first works out whether the old
// channel is still its own, then stops, starts or adjusts it, and then matches the one-shots.
void AudioOut::update() {
    if (!open_) return;
    std::map<const AudioSource*, SourceState> next;
    for (AudioSource* s : engine_.findObjectsOfType<AudioSource>()) {
        if (!s->enabled()) continue;
        SourceState st;
        auto old = sources_.find(s);
        if (old != sources_.end()) {
            st = std::move(old->second);
            sources_.erase(old);
        }
        float vol = s->mute ? 0.f : s->volume;
        const AudioClip* clip = s->clip.get();
        std::vector<AudioSource::Voice> voices = s->oneShots();
        // A playing source that stands at time 0 while one-shots sound does not start its main
        // clip yet.
        bool main = clip && (s->isPaused() || (s->isPlaying() && (s->time() > 0.f || voices.empty())));
        float t = s->time();
        // A loop jumping back to its start is no restart. In a 2 s loop, going from 1.95 to 0.03
        // counts as wrapped because 1.95 is past 1.9.
        bool wrapped = s->loop && clip && st.lastTime > clip->length - 0.1f;
        bool restarted = main && st.channel != -1 && (clip != st.clip || (t + 0.05f < st.lastTime && !wrapped));
        // A channel whose clip ran out may have been given to a one-shot since.
        if (st.channel >= 0 && (!Mix_Playing(st.channel) || Mix_GetChunk(st.channel) != chunk(st.clip)))
            st.channel = main && !restarted && !s->loop ? -2 : -1;
        if (st.channel >= 0 && (!main || restarted)) {
            halt(st.channel, st.clip);
            st.channel = -1;
        }
        // -2: the clip ran out while the source still counts it as playing; do not replay it.
        if (st.channel == -2 && (!main || restarted)) st.channel = -1;
        // Starts with a free channel; if there is none the result is -1 and the next frame tries
        // again.
        if (main && st.channel == -1 && !s->isPaused()) {
            if (Mix_Chunk* c = chunk(clip)) st.channel = Mix_PlayChannel(-1, c, s->loop ? -1 : 0);
            st.paused = false;
        }
        if (st.channel >= 0) {
            Mix_Volume(st.channel, volumeOf(vol));
            // Pausing and resuming are sent only when the state changes.
            if (s->isPaused() && !st.paused) Mix_Pause(st.channel);
            if (!s->isPaused() && st.paused) Mix_Resume(st.channel);
            st.paused = s->isPaused();
        }
        st.clip = clip;
        st.lastTime = t;
        std::vector<SourceState::Voice> seen;
        for (const AudioSource::Voice& v : voices) {
            // A one-shot is recognised by its clip and start time. A match is removed from the old
            // list, so two identical voices pair up separately.
            auto known = std::find_if(st.voices.begin(), st.voices.end(), [&](const SourceState::Voice& k) {
                return k.clip == v.clip.get() && k.startedAt == v.startedAt;
            });
            if (known != st.voices.end()) {
                seen.push_back(*known);
                st.voices.erase(known);
                continue;
            }
            int ch = -1;
            if (Mix_Chunk* c = chunk(v.clip.get())) {
                ch = Mix_PlayChannel(-1, c, 0);
                if (ch >= 0) Mix_Volume(ch, volumeOf(vol * v.volumeScale));
            }
            // Remembered even when no channel was free, so it is not started late in a following
            // frame.
            seen.push_back({v.clip.get(), v.startedAt, ch});
        }
        // One-shots the source no longer counts were stopped (or have just ended).
        for (const SourceState::Voice& gone : st.voices) halt(gone.channel, gone.clip);
        st.voices = std::move(seen);
        next[s] = std::move(st);
    }
    // Sources gone or deactivated since the last frame stop sounding.
    for (auto& [src, st] : sources_) {
        halt(st.channel, st.clip);
        for (const SourceState::Voice& v : st.voices) halt(v.channel, v.clip);
    }
    sources_ = std::move(next);
}

}  // namespace platform::sdl
