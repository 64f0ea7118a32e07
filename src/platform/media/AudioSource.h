#pragma once

#include "platform/core/Object.h"
#include "platform/media/AudioClip.h"

#include <memory>
#include <vector>

namespace platform {

// A sound channel: one clip played with Play (restarting it), plus any number of one-shots
// layered over it. A state model: the desktop back end makes the sound, the headless one
// records it. Audio runs in real time, as engines' audio does: play heads read the unscaled
// clock, so a time scale of 0 does not hold a sound, and pitch speeds it up.
//
// The transcript gets a `sound` event (object, clip, op play/stop; oneShot for one-shots)
// for every start, and a stop when something playing or paused is stopped (a call, the
// component being disabled or its object deactivated). A clip running out by itself is not
// recorded.
class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    bool playOnAwake = true;  // plays `clip` whenever the source becomes active and enabled
    bool loop = false;
    float volume = 1.f;
    float pitch = 1.f;
    bool mute = false;
    int priority = 128;

    // Plays `clip` from its start; with no clip the source stays silent.
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    // Layers `c` over whatever plays; nothing is cut off.
    void PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale = 1.f);

    // True while the clip (until its length has passed, or forever when looping) or any
    // one-shot is sounding. A paused clip is not playing.
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Seconds into the clip (wrapped when looping); 0 when stopped.
    float time() const;

    struct Voice {
        std::shared_ptr<AudioClip> clip;
        double startedAt = 0.0;  // unscaled seconds
        float volumeScale = 1.f;
    };
    // The one-shots still sounding.
    std::vector<Voice> oneShots() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    double now() const;
    double elapsed() const;
    bool clipSounding() const;
    bool voiceSounding(const Voice& v) const;
    void record(const char* op, const AudioClip* c, bool oneShot = false);

    bool playing_ = false;
    bool paused_ = false;
    double startedAt_ = 0.0;
    double pausedAt_ = 0.0;  // elapsed seconds when paused
    std::vector<Voice> voices_;
};

}  // namespace platform
