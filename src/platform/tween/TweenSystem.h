#pragma once

#include "platform/core/Engine.h"
#include "platform/tween/Ease.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// How a looping tween starts each new loop: from its start value again, or back and forth.
enum class LoopType : unsigned char { Restart, Yoyo };

class TweenSystem;

// What the faces accept as "the object": a scene object, its transform, a component (meaning
// its object) or a handle. Null in, nothing tweened.
struct TweenTarget {
    SceneObject* object = nullptr;
    TweenTarget(std::nullptr_t) {}
    TweenTarget(SceneObject* o) : object(o) {}
    TweenTarget(Transform* t) : object(t ? &t->gameObject() : nullptr) {}
    TweenTarget(Transform& t) : object(&t.gameObject()) {}
    TweenTarget(Component* c) : object(c ? &c->gameObject() : nullptr) {}
    template <class T>
    TweenTarget(const Ref<T>& r) : TweenTarget(r.get()) {}
};

// A handle to one tween. Copies are cheap; a handle to a tween that completed or was killed
// (or whose engine is gone) is inert: setters do nothing and the queries read false.
// The setters return the handle so calls chain: tween::moveX(o, 3, 1).ease(Ease::Linear).delay(1).
class TweenHandle {
public:
    TweenHandle() = default;

    TweenHandle& ease(Ease ease);
    // Seconds to wait before the tween starts (and before every restart()).
    TweenHandle& delay(float seconds);
    // count −1 loops for ever; 0 and 1 play once. Yoyo plays every second loop backwards.
    TweenHandle& loops(int count, LoopType type = LoopType::Restart);
    // Called once, after the last loop, and never for a killed tween unless killed with
    // complete = true. Replaces an earlier callback.
    TweenHandle& onComplete(std::function<void()> fn);
    // true: advance by real frame time, ignoring timeScale.
    TweenHandle& setUpdate(bool unscaled);
    // The end value is an offset from the start value captured when the tween starts.
    TweenHandle& setRelative(bool relative = true);

    // Stops at once. With complete = true the final value is applied and onComplete runs.
    void kill(bool complete = false);
    void pause();
    void play();
    // Back to the start value, delay included, playing.
    void restart();

    // Alive: not yet completed or killed (playing, paused or waiting out its delay).
    bool isActive() const;
    bool isPlaying() const;
    bool isNull() const { return system_ == nullptr; }

    friend bool operator==(const TweenHandle&, const TweenHandle&) = default;

private:
    friend class TweenSystem;
    TweenHandle(TweenSystem* system, uint32_t index, uint32_t serial)
        : system_(system), index_(index), serial_(serial) {}
    // The live tween's slot, or −1.
    int64_t slot() const;

    TweenSystem* system_ = nullptr;
    uint32_t index_ = 0;
    uint32_t serial_ = 0;
};

// What a tween drives. Vector kinds honour an axis mask so that, say, a moveX and a moveY of
// one object run side by side without overwriting each other's axis.
enum class TweenKind : unsigned char {
    Float,          // a float inside the owner component (fill amount, alpha)
    Color,          // a Color inside the owner component
    Position,       // world position
    LocalPosition,  // local position
    Scale,          // local scale
    Rotation,       // world Euler angles, degrees
    LocalRotation,  // local Euler angles, degrees
    Jump,           // world position along hops
    LocalJump,      // local position along hops
    Custom          // getter and setter
};

// Everything a face tells the system to start one tween. Faces fill it; game code uses the
// faces (platform/tween/Tween.h).
struct TweenSpec {
    TweenKind kind = TweenKind::Float;
    // The object the tween belongs to, for the per-object queries.
    SceneObject* object = nullptr;
    // The component that holds the tweened value (Float, Color, Custom may use it); null means
    // the object itself. The tween dies silently with whichever of the two it lives on.
    Component* component = nullptr;
    void* target = nullptr;  // float* or Color* inside the component
    float to[4] = {0.f, 0.f, 0.f, 0.f};
    unsigned char axes = 0b111;  // vector kinds: which of x, y, z the tween drives
    float duration = 0.f;
    // Units per second; when above 0 the duration is the start-to-end distance over it,
    // fixed when the tween starts (degrees for rotations).
    float speed = 0.f;
    float delay = 0.f;
    Ease ease = Ease::OutQuad;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool relative = false;
    // Jumps: height of each hop and the number of hops.
    float jumpPower = 0.f;
    int jumpCount = 1;
    // Set by the From variants: the start value is known now and is applied at once.
    bool hasFrom = false;
    float from[4] = {0.f, 0.f, 0.f, 0.f};
    std::function<float()> getter;
    std::function<void(float)> setter;
    // Parameter-table tweens: marked so they can be counted apart, and their completion
    // calls a method by name on the first component of completeTarget that has one.
    bool parameterTable = false;
    std::string completeMethod;
    SceneObject* completeTarget = nullptr;
};

// Runs every tween of one engine, in the `tweens` phase of the frame (after routines, before
// animations). engine.get<TweenSystem>(); the faces create it on first use.
//
// Behaviour that both faces share:
// - Time: a tween advances by the scaled frame time (unscaled with setUpdate(true)); with a
//   time scale of 0 nothing advances, delays included. A tween's clock starts in the frame it
//   was made: it first advances in the next frame's pass, so a 1 s tween made in Update (or in
//   another tween's completion callback) completes exactly 1 s of game time later, in step with
//   invoke() and WaitSeconds.
// - Start value: captured at the tween's first update after its delay, as tween libraries do,
//   so a value changed during the delay is where the tween starts from. From variants instead
//   apply their start value at once.
// - Order: tweens update in creation order, so when two drive the same value the newer wins.
// - Lifetime: a tween holds handles to its object (and component); when either is destroyed,
//   or marked for destruction, the tween vanishes silently: no final value, no callback.
//   Tweens run whether or not their object is active.
// - Zero duration: the end value is applied at the first update and the tween completes once.
// - Completion: onComplete runs after the last loop; endless loops never complete. A tween
//   started from a completion callback runs from the next frame.
// - Rotations: when a target angle differs from the current reading by at most 360 degrees on
//   an axis, that axis takes the shortest way there (at most 180 degrees); a larger difference
//   is interpolated as written, so a target of −1080 from 0 spins three full turns. Relative
//   rotations are always taken as written.
// - Jumps: the ease shapes the way from start to end; each hop is a parabola of its share of
//   the duration, peaking at jumpPower above that way.
class TweenSystem final : public System {
public:
    explicit TweenSystem(Engine& engine);
    ~TweenSystem() override;

    void tweens() override;

    TweenHandle start(TweenSpec def);

    // The engine's tween system, made on first use; quicker than engine.get<TweenSystem>()
    // for the faces, which look it up on every call.
    static TweenSystem& of(Engine& engine);

    // Per object: tweens of the object itself and of its components. Each returns how many
    // tweens it touched.
    int kill(const SceneObject& object, bool complete = false);
    int pause(const SceneObject& object);
    int play(const SceneObject& object);
    int restart(const SceneObject& object);
    // Alive tweens of the object (playing, paused or delayed); parameter-table ones only on request.
    int count(const SceneObject& object, bool parameterTableOnly = false) const;

    // Alive tweens in this engine.
    size_t activeCount() const { return hot_.size() - deadCount_; }

private:
    friend class TweenHandle;

    enum Flags : uint8_t {
        kDead = 1,
        kPaused = 2,
        kStarted = 4,
        kUnscaled = 8,
        kRelative = 16,
        kLifeIsObject = 32,
        kParameterTable = 64,
    };

    // What the update pass reads every frame, kept small and contiguous.
    struct Hot {
        float from[4];
        float to[4];
        double elapsed;
        double delayLeft;
        float duration;
        float delay;
        void* target;
        uint32_t lifeIndex;
        uint32_t lifeGeneration;
        int32_t loops;
        int32_t loopsDone;
        uint32_t bornFrame;
        TweenKind kind;
        Ease ease;
        LoopType loopType;
        unsigned char axes;
        uint8_t flags;
    };
    // Callbacks, which most tweens lack: kept out of line so the common tween costs no
    // allocation, and at a fixed address so a callback survives the lists growing under it.
    struct Extra {
        std::function<void()> onComplete;
        std::function<float()> getter;
        std::function<void(float)> setter;
        std::string completeMethod;
        Ref<SceneObject> completeTarget;
    };
    // What only starting, completing and the per-object queries need.
    struct Cold {
        uint32_t objectIndex = 0;
        uint32_t objectGeneration = 0;
        uint32_t id = 0;
        float speed = 0.f;
        float jumpPower = 0.f;
        int jumpCount = 1;
        std::unique_ptr<Extra> extra;
    };
    struct IdEntry {
        uint32_t serial = 0;
        uint32_t slot = 0;
    };

    // The entity the tween lives on, or null once it is destroyed or being destroyed.
    Entity* life(const Hot& t) const;
    void capture(size_t slot, Entity* owner);
    void apply(size_t slot, Entity* owner, float progress);
    // Called once the elapsed time reaches the duration: starts the next loop or completes.
    void endLoops(size_t slot, Entity* owner);
    void complete(size_t slot);
    void die(size_t slot);
    void killSlot(size_t slot, bool complete);
    void restartSlot(size_t slot);
    void compact();
    Extra& extra(size_t slot);
    int64_t slotOf(uint32_t index, uint32_t serial) const;
    bool matches(const Cold& c, const SceneObject& object) const {
        return c.objectIndex == object.handleIndex() && c.objectGeneration == object.handleGeneration();
    }

    std::vector<Hot> hot_;
    std::vector<Cold> cold_;
    std::vector<IdEntry> ids_;
    std::vector<uint32_t> freeIds_;
    size_t deadCount_ = 0;
    bool updating_ = false;
};

}  // namespace platform
