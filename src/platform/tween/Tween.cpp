/*
 * Turns fluent calls into a TweenSpec and hands it to the TweenSystem of the object's engine. The
 * transform calls go through vector, axis or jumpOf, while the float and colour calls fill their
 * spec themselves; all of them end in startSpec. The calls that act on running tweens look the
 * system up with systemOf and pass the object on. No state is kept here.
 */
#include "platform/tween/Tween.h"

namespace platform::tween {

namespace {

// Moves the spec into the system, so the caller's def must not be used again afterwards. The null
// check comes first because the engine is reached through the object.
TweenHandle startSpec(SceneObject* object, TweenSpec& def) {
    if (!object) return {};
    def.object = object;
    return TweenSystem::of(object->engine()).start(std::move(def));
}

// Bit a of axes selects component a of `to`, so 0b111 drives x, y and z together. A component
// whose bit is clear is ignored, whatever `to` holds there.
TweenHandle vector(TweenTarget target, TweenKind kind, const glm::vec3& to, unsigned char axes, float duration) {
    TweenSpec def;
    def.kind = kind;
    def.to[0] = to.x;
    def.to[1] = to.y;
    def.to[2] = to.z;
    def.axes = axes;
    def.duration = duration;
    return startSpec(target.object, def);
}

// With axisIndex 1 and to 5 this passes (0, 5, 0) and mask 0b010. The zeros are only fillers: the
// clear bits keep x and z from being driven towards 0.
TweenHandle axis(TweenTarget target, TweenKind kind, int axisIndex, float to, float duration) {
    glm::vec3 v(0.f);
    v[axisIndex] = to;
    return vector(target, kind, v, static_cast<unsigned char>(1 << axisIndex), duration);
}

// Sets no axis mask, because the system gives jump kinds all three axes.
TweenHandle jumpOf(TweenTarget target, TweenKind kind, const glm::vec3& to, float power, int jumps, float duration) {
    TweenSpec def;
    def.kind = kind;
    def.to[0] = to.x;
    def.to[1] = to.y;
    def.to[2] = to.z;
    def.jumpPower = power;
    def.jumpCount = jumps;
    def.duration = duration;
    return startSpec(target.object, def);
}

// Returns null for a null object, which lets the calls below answer 0 instead of reaching for an
// engine.
TweenSystem* systemOf(SceneObject* object) { return object ? &TweenSystem::of(object->engine()) : nullptr; }

}  // namespace

TweenHandle move(TweenTarget o, const glm::vec3& to, float d) { return vector(o, TweenKind::Position, to, 0b111, d); }
TweenHandle moveX(TweenTarget o, float to, float d) { return axis(o, TweenKind::Position, 0, to, d); }
TweenHandle moveY(TweenTarget o, float to, float d) { return axis(o, TweenKind::Position, 1, to, d); }
TweenHandle moveZ(TweenTarget o, float to, float d) { return axis(o, TweenKind::Position, 2, to, d); }

TweenHandle localMove(TweenTarget o, const glm::vec3& to, float d) {
    return vector(o, TweenKind::LocalPosition, to, 0b111, d);
}
TweenHandle localMoveX(TweenTarget o, float to, float d) { return axis(o, TweenKind::LocalPosition, 0, to, d); }
TweenHandle localMoveY(TweenTarget o, float to, float d) { return axis(o, TweenKind::LocalPosition, 1, to, d); }
TweenHandle localMoveZ(TweenTarget o, float to, float d) { return axis(o, TweenKind::LocalPosition, 2, to, d); }

TweenHandle scale(TweenTarget o, const glm::vec3& to, float d) { return vector(o, TweenKind::Scale, to, 0b111, d); }
TweenHandle scale(TweenTarget o, float to, float d) { return vector(o, TweenKind::Scale, glm::vec3(to), 0b111, d); }
TweenHandle scaleX(TweenTarget o, float to, float d) { return axis(o, TweenKind::Scale, 0, to, d); }
TweenHandle scaleY(TweenTarget o, float to, float d) { return axis(o, TweenKind::Scale, 1, to, d); }
TweenHandle scaleZ(TweenTarget o, float to, float d) { return axis(o, TweenKind::Scale, 2, to, d); }

TweenHandle rotate(TweenTarget o, const glm::vec3& euler, float d) {
    return vector(o, TweenKind::Rotation, euler, 0b111, d);
}
TweenHandle localRotate(TweenTarget o, const glm::vec3& euler, float d) {
    return vector(o, TweenKind::LocalRotation, euler, 0b111, d);
}

TweenHandle jump(TweenTarget o, const glm::vec3& to, float power, int jumps, float d) {
    return jumpOf(o, TweenKind::Jump, to, power, jumps, d);
}
TweenHandle localJump(TweenTarget o, const glm::vec3& to, float power, int jumps, float d) {
    return jumpOf(o, TweenKind::LocalJump, to, power, jumps, d);
}

// No component is set, so the tween's lifetime is that of the owner object. Whatever the two
// functions capture must stay valid for as long as the tween can run.
TweenHandle floatTo(TweenTarget owner, std::function<float()> getter, std::function<void(float)> setter, float to,
                    float duration) {
    TweenSpec def;
    def.kind = TweenKind::Custom;
    def.getter = std::move(getter);
    def.setter = std::move(setter);
    def.to[0] = to;
    def.duration = duration;
    return startSpec(owner.object, def);
}

// The component is recorded as the tween's lifetime because `value` is a raw pointer into it: once
// the component is being destroyed, the system stops the tween before touching the pointer.
// `value` must therefore really lie inside `owner`.
TweenHandle floatTo(Component* owner, float* value, float to, float duration) {
    if (!owner || !value) return {};
    TweenSpec def;
    def.kind = TweenKind::Float;
    def.component = owner;
    def.target = value;
    def.to[0] = to;
    def.duration = duration;
    // The component's object is passed as well, so kill, pause and count on that object find this
    // tween.
    return startSpec(&owner->gameObject(), def);
}

// Follows the same ownership rule as the component form of floatTo, with the four channels stored
// in r, g, b, a order, the order in which the system reads and writes them.
TweenHandle colorTo(Component* owner, Color* value, const Color& to, float duration) {
    if (!owner || !value) return {};
    TweenSpec def;
    def.kind = TweenKind::Color;
    def.component = owner;
    def.target = value;
    def.to[0] = to.r;
    def.to[1] = to.g;
    def.to[2] = to.b;
    def.to[3] = to.a;
    def.duration = duration;
    return startSpec(&owner->gameObject(), def);
}

int kill(TweenTarget o, bool complete) {
    TweenSystem* s = systemOf(o.object);
    return s ? s->kill(*o.object, complete) : 0;
}
int pause(TweenTarget o) {
    TweenSystem* s = systemOf(o.object);
    return s ? s->pause(*o.object) : 0;
}
int play(TweenTarget o) {
    TweenSystem* s = systemOf(o.object);
    return s ? s->play(*o.object) : 0;
}
int restart(TweenTarget o) {
    TweenSystem* s = systemOf(o.object);
    return s ? s->restart(*o.object) : 0;
}
bool isTweening(TweenTarget o) { return count(o) > 0; }
int count(TweenTarget o) {
    TweenSystem* s = systemOf(o.object);
    return s ? s->count(*o.object) : 0;
}

}  // namespace platform::tween
