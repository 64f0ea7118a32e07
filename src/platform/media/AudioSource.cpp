/*
 * Models sound as arithmetic on the unscaled clock. Starting a clip or one-shot only stores a
 * start time, and each query works out from the current time whether it still sounds, so no
 * per-frame update is needed. A clip that runs out leaves playing_ set, which is why queries
 * compare against the length instead of trusting the flag. Starts and effective stops also go to
 * the engine's transcript.
 */
#include "platform/media/AudioSource.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// The clock is a sum of frame times; a clip this close to its end has ended.
constexpr double kEps = 1e-6;
}  // namespace

double AudioSource::now() const { return engine().time().unscaledTime; }

// The absolute value makes a negative pitch run forward too. Started at 10 s with pitch 1.5, a
// clip is 3 s in at 12 s.
double AudioSource::elapsed() const {
    if (!playing_) return 0.0;
    return (paused_ ? pausedAt_ : now() - startedAt_) * std::fabs(pitch);
}

bool AudioSource::clipSounding() const {
    if (!playing_ || paused_ || !clip) return false;
    return loop || elapsed() + kEps < clip->length;
}

// Neither paused_ nor loop matters here: Pause holds only the main clip, and one-shots run on to
// their end.
bool AudioSource::voiceSounding(const Voice& v) const {
    return v.clip && (now() - v.startedAt) * std::fabs(pitch) + kEps < v.clip->length;
}

bool AudioSource::isPlaying() const {
    if (clipSounding()) return true;
    return std::any_of(voices_.begin(), voices_.end(), [this](const Voice& v) { return voiceSounding(v); });
}

float AudioSource::time() const {
    if (!playing_ || !clip) return 0.f;
    double t = elapsed();
    if (loop && clip->length > 0.f) return static_cast<float>(std::fmod(t, clip->length));
    return static_cast<float>(std::min(t, static_cast<double>(clip->length)));
}

std::vector<AudioSource::Voice> AudioSource::oneShots() const {
    std::vector<Voice> out;
    for (const Voice& v : voices_)
        if (voiceSounding(v)) out.push_back(v);
    return out;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::warning("AudioSource on '" + name() + "' is not active and enabled; Play ignored");
        return;
    }
    playing_ = true;
    paused_ = false;
    startedAt_ = now();
    record("play", clip.get());
}

void AudioSource::Stop() {
    // Must be read before the state below is cleared. A paused clip does not count as playing, so
    // it is tested separately.
    const bool was = isPlaying() || paused_;
    playing_ = false;
    paused_ = false;
    voices_.clear();
    if (was) record("stop", clip.get());
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    pausedAt_ = now() - startedAt_;
    paused_ = true;
}

void AudioSource::UnPause() {
    if (!paused_) return;
    // Shifts the start past the pause: started at 10 and paused at 12 stores 2, and resuming at 20
    // gives a start of 18, so the head continues from 2.
    startedAt_ = now() - pausedAt_;
    paused_ = false;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale) {
    if (!c) return;
    if (!isActiveAndEnabled()) {
        Log::warning("AudioSource on '" + name() + "' is not active and enabled; PlayOneShot ignored");
        return;
    }
    // Ended voices are dropped when the next one starts, which keeps the list from growing with
    // every one-shot.
    std::erase_if(voices_, [this](const Voice& v) { return !voiceSounding(v); });
    voices_.push_back(Voice{c, now(), volumeScale});
    record("play", c.get(), true);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::record(const char* op, const AudioClip* c, bool oneShot) {
    nlohmann::json fields = {{"object", name()}, {"op", op}};
    // Play without a clip is still recorded, with a null clip.
    fields["clip"] = c ? nlohmann::json(c->name) : nlohmann::json(nullptr);
    if (oneShot) fields["oneShot"] = true;
    engine().transcript().record("sound", std::move(fields));
}

}  // namespace platform
