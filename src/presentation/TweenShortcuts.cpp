/*
 * Wraps the parameter-table tweens and some direct transform and sprite setters behind calls that
 * take plain strings and numbers. Each call looks its object up by name afresh and keeps no state
 * between calls, so a renamed or inactive object turns the call into a logged no-op. The tweening
 * calls build a Params table, let appendComplete add the callback entries and hand the table to
 * rotateTo, moveTo or scaleTo. The setters act at once, and those for sprites go through sprite(),
 * which builds on target().
 */
#include "presentation/TweenShortcuts.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/ToolkitSprite.h"
#include "platform/tween/ParamTween.h"

using platform::ptween::Params;

// Looks obj up first as a name and, failing that, as a path, so a matching name wins. If neither
// finds it, p is left unchanged and the caller still starts its tween, only without a callback.
void TweenShortcuts::appendComplete(Params& p, const std::string& func, const std::string& obj,
                                    const char* operation) const {
    platform::SceneObject* target = nullptr;
    // An empty obj skips the lookup and leaves target null, which is passed on with the callback
    // name to stand for the tweened object itself.
    if (!obj.empty()) {
        target = engine().find(obj);
        if (!target) target = engine().findPath(obj);
        if (!target) {
            platform::Log::warning(std::string("TweenShortcuts.") + operation + ": no object '" + obj + "' to call " +
                                   func + " on when the tween completes");
            return;
        }
    }
    // Both entries are added together, after the early return, so the table never holds a callback
    // whose named target was not found.
    p.emplace_back("oncomplete", func);
    p.emplace_back("oncompletetarget", target);
}

// Uses only the name lookup, with no fallback to a path as appendComplete has. The operation text
// serves the warning alone, so it should match the public method that was called.
platform::SceneObject* TweenShortcuts::target(const std::string& name, const char* operation) const {
    platform::SceneObject* o = engine().find(name);
    if (!o)
        platform::Log::warning(std::string("TweenShortcuts.") + operation + ": no active object named '" + name + "'");
    return o;
}

platform::ToolkitSprite* TweenShortcuts::sprite(const std::string& name, const char* operation) const {
    platform::SceneObject* o = target(name, operation);
    // target() has already logged the missing object, so a second warning here would be a
    // duplicate.
    if (!o) return nullptr;
    auto* s = o->getComponent<platform::ToolkitSprite>();
    if (!s)
        platform::Log::warning(std::string("TweenShortcuts.") + operation + ": '" + o->path() +
                               "' has no ToolkitSprite");
    return s;
}

// Passes a duration and no islocal entry, so the tweening library's default decides which space
// RotationZ is in; the two variants below ask for local space.
void TweenShortcuts::Rotations(const std::string& name, float RotationZ, float time, float delay,
                               const std::string& EasingEffect, const std::string& CompleteFunc,
                               const std::string& Obj) {
    platform::SceneObject* o = target(name, "Rotations");
    if (!o) return;
    Params p{{"z", RotationZ}, {"time", time}, {"delay", delay}, {"easetype", EasingEffect}};
    appendComplete(p, CompleteFunc, Obj, "Rotations");
    platform::ptween::rotateTo(o, p);
}

// Gives the library a speed in place of a duration, so how long the turn takes depends on the
// angle to cover.
void TweenShortcuts::RotationsSpeed(const std::string& name, float RotationZ, float speed, float delay,
                                    const std::string& EasingEffect, const std::string& CompleteFunc,
                                    const std::string& Obj) {
    platform::SceneObject* o = target(name, "RotationsSpeed");
    if (!o) return;
    Params p{{"z", RotationZ}, {"speed", speed}, {"islocal", true}, {"delay", delay}, {"easetype", EasingEffect}};
    appendComplete(p, CompleteFunc, Obj, "RotationsSpeed");
    platform::ptween::rotateTo(o, p);
}

void TweenShortcuts::RotationsLoop(const std::string& name, float RotationZ, float speed, float delay,
                                   const std::string& EasingEffect, const std::string& loopEffect,
                                   const std::string& CompleteFunc, const std::string& Obj) {
    platform::SceneObject* o = target(name, "RotationsLoop");
    if (!o) return;
    // The looptype entry is what sets this table apart from the one in RotationsSpeed. Like
    // easetype it is passed as text without a check here, so a misspelt name reaches the library
    // as it is.
    Params p{{"z", RotationZ}, {"speed", speed},           {"islocal", true},
             {"delay", delay}, {"easetype", EasingEffect}, {"looptype", loopEffect}};
    appendComplete(p, CompleteFunc, Obj, "RotationsLoop");
    platform::ptween::rotateTo(o, p);
}

// Local space is asked for here, so PosX and PosY are relative to the parent; MovesSpeed and
// MovesLoop leave islocal out and take the library's default. None of the three passes a z.
void TweenShortcuts::Moves(const std::string& name, float PosX, float PosY, float time, float delay,
                           const std::string& EasingEffect, const std::string& CompleteFunc, const std::string& Obj) {
    platform::SceneObject* o = target(name, "Moves");
    if (!o) return;
    Params p{{"x", PosX}, {"y", PosY}, {"time", time}, {"islocal", true}, {"delay", delay}, {"easetype", EasingEffect}};
    appendComplete(p, CompleteFunc, Obj, "Moves");
    platform::ptween::moveTo(o, p);
}

void TweenShortcuts::MovesSpeed(const std::string& name, float PosX, float PosY, float speed, float delay,
                                const std::string& EasingEffect, const std::string& CompleteFunc,
                                const std::string& Obj) {
    platform::SceneObject* o = target(name, "MovesSpeed");
    if (!o) return;
    Params p{{"x", PosX}, {"y", PosY}, {"speed", speed}, {"delay", delay}, {"easetype", EasingEffect}};
    appendComplete(p, CompleteFunc, Obj, "MovesSpeed");
    platform::ptween::moveTo(o, p);
}

// Takes a duration, where RotationsLoop takes a speed; both are plain floats, so the compiler
// won't notice a mix-up.
void TweenShortcuts::MovesLoop(const std::string& name, float PosX, float PosY, float time, float delay,
                               const std::string& EasingEffect, const std::string& loopEffect,
                               const std::string& CompleteFunc, const std::string& Obj) {
    platform::SceneObject* o = target(name, "MovesLoop");
    if (!o) return;
    Params p{{"x", PosX},
             {"y", PosY},
             {"time", time},
             {"delay", delay},
             {"easetype", EasingEffect},
             {"looptype", loopEffect}};
    appendComplete(p, CompleteFunc, Obj, "MovesLoop");
    platform::ptween::moveTo(o, p);
}

// PosX and PosY are target scales here, not positions: 1.2 and 1.2 ask for a scale of 1.2 on both
// axes.
void TweenShortcuts::Scales(const std::string& name, float PosX, float PosY, float time, float delay,
                            const std::string& EasingEffect, const std::string& CompleteFunc, const std::string& Obj) {
    platform::SceneObject* o = target(name, "Scales");
    if (!o) return;
    Params p{{"x", PosX}, {"y", PosY}, {"time", time}, {"delay", delay}, {"easetype", EasingEffect}};
    appendComplete(p, CompleteFunc, Obj, "Scales");
    platform::ptween::scaleTo(o, p);
}

void TweenShortcuts::ScalesSpeed(const std::string& name, float PosX, float PosY, float speed, float delay,
                                 const std::string& EasingEffect, const std::string& CompleteFunc,
                                 const std::string& Obj) {
    platform::SceneObject* o = target(name, "ScalesSpeed");
    if (!o) return;
    Params p{{"x", PosX}, {"y", PosY}, {"speed", speed}, {"delay", delay}, {"easetype", EasingEffect}};
    appendComplete(p, CompleteFunc, Obj, "ScalesSpeed");
    platform::ptween::scaleTo(o, p);
}

void TweenShortcuts::ScalesLoop(const std::string& name, float PosX, float PosY, float time, float delay,
                                const std::string& EasingEffect, const std::string& loopEffect,
                                const std::string& CompleteFunc, const std::string& Obj) {
    platform::SceneObject* o = target(name, "ScalesLoop");
    if (!o) return;
    Params p{{"x", PosX},
             {"y", PosY},
             {"time", time},
             {"delay", delay},
             {"easetype", EasingEffect},
             {"looptype", loopEffect}};
    appendComplete(p, CompleteFunc, Obj, "ScalesLoop");
    platform::ptween::scaleTo(o, p);
}

// Takes degrees and converts them to a quaternion, setting the rotation relative to the parent at
// once.
void TweenShortcuts::LocalRotation(const std::string& Name, float XRot, float YRot, float ZRot) {
    if (platform::SceneObject* o = target(Name, "LocalRotation"))
        o->transform().setLocalRotation(platform::quatFromEulerDegrees({XRot, YRot, ZRot}));
}

void TweenShortcuts::EulerAngleRotation(const std::string& Name, float XRot, float YRot, float ZRot) {
    if (platform::SceneObject* o = target(Name, "EulerAngleRotation"))
        o->transform().setEulerAngles({XRot, YRot, ZRot});
}

// z is written as 0 too, so any depth offset the object had from its parent is lost.
void TweenShortcuts::LocalPosition(const std::string& Name, float XPos, float YPos) {
    if (platform::SceneObject* o = target(Name, "LocalPosition")) o->transform().setLocalPosition({XPos, YPos, 0.f});
}

void TweenShortcuts::LocalScale(const std::string& Name, float XScale, float YScale) {
    if (platform::SceneObject* o = target(Name, "LocalScale")) o->transform().setLocalScale({XScale, YScale, 0.f});
}

void TweenShortcuts::ChangeSprite(const std::string& Name, const std::string& ChangeName) {
    if (auto* s = sprite(Name, "ChangeSprite")) s->SetSprite(ChangeName);
}

// Oppacity runs from 0 to 1 here and the tint is reset to white, so a colour set earlier by
// ClrIngredients is lost.
void TweenShortcuts::Clr(const std::string& Name, float Oppacity) {
    if (auto* s = sprite(Name, "Clr")) s->color = platform::Color(1.f, 1.f, 1.f, Oppacity);
}

// All four values are on a 0 to 255 scale, opacity included: 255, 128, 0, 255 becomes 1, 0.502, 0,
// 1. An opacity of 1, opaque in Clr, would come out here as about 0.004.
void TweenShortcuts::ClrIngredients(const std::string& Name, float Clr1, float Clr2, float Clr3, float Oppacity) {
    if (auto* s = sprite(Name, "ClrIngredients"))
        s->color = platform::Color(Clr1 / 255.f, Clr2 / 255.f, Clr3 / 255.f, Oppacity / 255.f);
}

void TweenShortcuts::SortingOrders(const std::string& Name, int OrderLayer) {
    if (auto* s = sprite(Name, "SortingOrders")) s->sortingOrder = OrderLayer;
}

// The strings are separate from the C++ names, so a renamed method stays registered under its old
// string until that is changed as well.
void TweenShortcuts::Register(platform::Registry& registry) {
    registry.component<TweenShortcuts>("TweenShortcuts")
        .method("Rotations", &TweenShortcuts::Rotations)
        .method("RotationsSpeed", &TweenShortcuts::RotationsSpeed)
        .method("RotationsLoop", &TweenShortcuts::RotationsLoop)
        .method("Moves", &TweenShortcuts::Moves)
        .method("MovesSpeed", &TweenShortcuts::MovesSpeed)
        .method("MovesLoop", &TweenShortcuts::MovesLoop)
        .method("Scales", &TweenShortcuts::Scales)
        .method("ScalesSpeed", &TweenShortcuts::ScalesSpeed)
        .method("ScalesLoop", &TweenShortcuts::ScalesLoop)
        .method("LocalRotation", &TweenShortcuts::LocalRotation)
        .method("EulerAngleRotation", &TweenShortcuts::EulerAngleRotation)
        .method("LocalPosition", &TweenShortcuts::LocalPosition)
        .method("LocalScale", &TweenShortcuts::LocalScale)
        .method("ChangeSprite", &TweenShortcuts::ChangeSprite)
        .method("Clr", &TweenShortcuts::Clr)
        .method("ClrIngredients", &TweenShortcuts::ClrIngredients)
        .method("SortingOrders", &TweenShortcuts::SortingOrders);
}
