#pragma once

#include "platform/core/Object.h"
#include "platform/media/AnimationClip.h"
#include "platform/media/ClipPlayback.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace platform {

// The legacy animation player: a default clip and a list of named clips, one playing at a
// time. Advances on scaled time in the animations phase (MediaSystem), so a time scale of 0
// holds it. Curves drive the object and its children; events call methods by name on this
// object's components; end listeners hear each time the playing clip reaches its end.
//
// Play of the clip already playing goes on without rewinding (as engines do); a finished Once
// clip plays again from the start. Disabling the component holds the clip where it is;
// deactivating the object stops it, so playAutomatically starts it afresh on reactivation.
class Animation : public Component {
public:
    std::shared_ptr<AnimationClip> clip;
    std::vector<std::shared_ptr<AnimationClip>> clips;
    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Default;

    // Plays `clip`; false when there is none.
    bool Play();
    // Plays the clip of that name from `clips` (or `clip`); false, with a warning, when there
    // is none.
    bool Play(std::string_view name);
    void Stop();
    void Stop(std::string_view name);
    // Back to time 0 of the playing clip; its events fire again.
    void Rewind();
    bool IsPlaying(std::string_view name) const;
    bool isPlaying() const { return playing_; }

    std::shared_ptr<AnimationClip> GetClip(std::string_view name) const;
    // Adds a clip to `clips`, replacing one of the same name.
    void AddClip(std::shared_ptr<AnimationClip> clip);

    // The clip playing or played last (null before any), and its unwrapped time in seconds.
    const AnimationClip* currentClip() const { return playback_.clip().get(); }
    double time() const { return playback_.time(); }

    // Called whenever the playing clip reaches its end (each pass when looping).
    using EndListener = std::function<void(Animation&, const AnimationClip&)>;
    int addEndListener(EndListener listener);
    void removeEndListener(int id);

    // One step of the play head; MediaSystem calls it.
    void advance(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool playClip(const std::shared_ptr<AnimationClip>& c);
    void record(const char* op, const AnimationClip& c);

    ClipPlayback playback_;
    bool playing_ = false;
    // Bumped by every play and stop, so an event handler that plays or stops is noticed.
    uint64_t playId_ = 0;
    std::vector<std::pair<int, EndListener>> endListeners_;
    int nextListenerId_ = 1;
};

}  // namespace platform
