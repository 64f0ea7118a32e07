#pragma once

#include "platform/core/Engine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class AudioClip;
class AudioSource;
}  // namespace platform

namespace platform::sdl {

// Plays what the engine's audio sources model through the mixer. Every clip of the catalogue
// is synthesised once at start-up; each frame the sources are compared with what was seen
// last: a clip that (re)started gets a channel, a stopped or paused one is halted or paused,
// and every new one-shot gets a free channel of its own.
class AudioOut {
public:
    explicit AudioOut(Engine& engine);
    ~AudioOut();
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    // False when no audio device could be opened (the game plays on silently).
    bool ready() const { return open_; }
    void update();

private:
    struct SourceState {
        int channel = -1;
        const AudioClip* clip = nullptr;
        float lastTime = 0.f;
        bool paused = false;
        struct Voice {
            const AudioClip* clip;
            double startedAt;
            int channel;
        };
        std::vector<Voice> voices;
    };
    Mix_Chunk* chunk(const AudioClip* clip);
    // Halts the channel if it still plays that clip (a finished one may serve another since).
    void halt(int channel, const AudioClip* clip);
    static int volumeOf(float volume);
    void fitToLength(std::vector<int16_t>& mono, float seconds) const;

    Engine& engine_;
    bool open_ = false;
    int rate_ = 44100;
    int channels_ = 2;
    // Where spoken lines are kept between runs; empty: spoken afresh each run.
    std::string speechCache_;
    struct Sound {
        Mix_Chunk* chunk = nullptr;
        std::vector<int16_t> samples;
    };
    std::map<const AudioClip*, Sound> sounds_;
    std::map<const AudioSource*, SourceState> sources_;
};

}  // namespace platform::sdl
