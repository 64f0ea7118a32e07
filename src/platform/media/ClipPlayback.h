#pragma once

#include "platform/core/Handle.h"
#include "platform/media/AnimationClip.h"

#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <vector>

namespace platform {

class Component;
class SceneObject;
struct FieldInfo;

// The wrap a clip plays with: the player's own unless Default, then the clip's, then Once.
WrapMode effectiveWrap(WrapMode player, const AnimationClip* clip);

// One clip playing on one object: its curves bound to their targets, the play head, and the
// events the play head passes. Shared by Animation and Animator.
class ClipPlayback {
public:
    // An event passed by the play head, or (event null) the clip's end being reached.
    struct Due {
        const AnimationEvent* event = nullptr;
    };

    // Binds the clip's curves below `owner`; the first advance afterwards samples time 0.
    void start(SceneObject& owner, std::shared_ptr<AnimationClip> clip, WrapMode wrap);
    void reset();
    void rewind();

    // Moves the play head by dt seconds, applies the curves at the new time and returns what
    // the head passed since the last advance, in the order it passed them. Events at time 0
    // come on the first advance after start().
    std::vector<Due> advance(float dt);

    // A Once clip that has reached its end.
    bool finished() const { return finished_; }
    const std::shared_ptr<AnimationClip>& clip() const { return clip_; }
    WrapMode wrap() const { return wrap_; }
    // Seconds since start, not wrapped.
    double time() const { return time_; }
    // Time within the clip after wrapping.
    float localTime() const;

private:
    struct Binding {
        const AnimationCurve* curve = nullptr;
        Ref<SceneObject> object;
        Ref<Component> component;
        const FieldInfo* field = nullptr;
        int lastKey = -1;
        bool reported = false;
        // Rotation curves: the Euler angles last written and the rotation they gave.
        bool wroteRotation = false;
        glm::vec3 euler{0.f};
        glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    };
    void bind(SceneObject& owner);
    void apply(float t);
    void collect(double lo, double hi, std::vector<Due>& out) const;

    std::shared_ptr<AnimationClip> clip_;
    WrapMode wrap_ = WrapMode::Once;
    std::vector<Binding> bindings_;
    std::vector<size_t> order_;
    Ref<SceneObject> owner_;
    double time_ = 0.0;
    // Events up to this time have fired; below 0 before the first advance.
    double firedUntil_ = -1.0;
    bool fresh_ = false;
    bool finished_ = false;
};

// Calls the event's method on the first component of `owner` that has one of that name;
// logs an error naming the clip when none has.
void fireAnimationEvent(SceneObject& owner, const AnimationClip& clip, const AnimationEvent& event);

}  // namespace platform
