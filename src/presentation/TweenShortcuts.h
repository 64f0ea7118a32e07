#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/tween/ParamTween.h"

#include <string>

namespace platform {
class Registry;
class ToolkitSprite;
}  // namespace platform

// One-call tweens and setters of an object found by name among the active objects. Ease and
// loop kinds are the tweening library's names ("easeOutBack", "pingPong"); CompleteFunc is a
// method called when the tween ends on Obj, an object named by name or '/'-path (empty: the
// tweened object). A name that finds no active object is logged as a
// warning and nothing happens.
class TweenShortcuts : public platform::Behaviour {
public:
    void Rotations(const std::string& name, float RotationZ, float time, float delay, const std::string& EasingEffect,
                   const std::string& CompleteFunc, const std::string& Obj);
    void RotationsSpeed(const std::string& name, float RotationZ, float speed, float delay,
                        const std::string& EasingEffect, const std::string& CompleteFunc, const std::string& Obj);
    void RotationsLoop(const std::string& name, float RotationZ, float speed, float delay,
                       const std::string& EasingEffect, const std::string& loopEffect, const std::string& CompleteFunc,
                       const std::string& Obj);
    void Moves(const std::string& name, float PosX, float PosY, float time, float delay,
               const std::string& EasingEffect, const std::string& CompleteFunc, const std::string& Obj);
    void MovesSpeed(const std::string& name, float PosX, float PosY, float speed, float delay,
                    const std::string& EasingEffect, const std::string& CompleteFunc, const std::string& Obj);
    void MovesLoop(const std::string& name, float PosX, float PosY, float time, float delay,
                   const std::string& EasingEffect, const std::string& loopEffect, const std::string& CompleteFunc,
                   const std::string& Obj);
    void Scales(const std::string& name, float PosX, float PosY, float time, float delay,
                const std::string& EasingEffect, const std::string& CompleteFunc, const std::string& Obj);
    void ScalesSpeed(const std::string& name, float PosX, float PosY, float speed, float delay,
                     const std::string& EasingEffect, const std::string& CompleteFunc, const std::string& Obj);
    void ScalesLoop(const std::string& name, float PosX, float PosY, float time, float delay,
                    const std::string& EasingEffect, const std::string& loopEffect, const std::string& CompleteFunc,
                    const std::string& Obj);

    void LocalRotation(const std::string& Name, float XRot, float YRot, float ZRot);
    void EulerAngleRotation(const std::string& Name, float XRot, float YRot, float ZRot);
    void LocalPosition(const std::string& Name, float XPos, float YPos);
    void LocalScale(const std::string& Name, float XScale, float YScale);
    void ChangeSprite(const std::string& Name, const std::string& ChangeName);
    void Clr(const std::string& Name, float Oppacity);
    void ClrIngredients(const std::string& Name, float Clr1, float Clr2, float Clr3, float Oppacity);
    void SortingOrders(const std::string& Name, int OrderLayer);

    static void Register(platform::Registry& registry);

private:
    // The first active object of that name; null, with one warning, when there is none.
    platform::SceneObject* target(const std::string& name, const char* operation) const;
    // The toolkit sprite of the named object; null, with a warning, when it has none.
    platform::ToolkitSprite* sprite(const std::string& name, const char* operation) const;
    // The "oncomplete" and "oncompletetarget" pair every tweening shortcut ends its table with.
    void appendComplete(platform::ptween::Params& p, const std::string& func, const std::string& obj,
                        const char* operation) const;
};
