#pragma once

// The parameter-table tween face: a tween described by an ordered list of key–value pairs.
//
//     ptween::moveTo(obj, {{"x", 1.f}, {"time", 2.f}, {"easetype", "linear"}, {"looptype", "pingPong"}});
//     ptween::rotateTo(obj, {{"z", -1080.f}, {"loopType", "loop"}, {"speed", 45.f}, {"easeType", "linear"}});
//
// Keys (case-insensitive; later pairs override earlier ones):
//   x, y, z        one axis of the target; axes not named keep their current value
//   position       moveTo/From/By: all three axes (a vector)
//   rotation       rotateTo/From/By: all three Euler angles, degrees (a vector)
//   scale          scaleTo/From/By: all three axes (a vector)
//   time           duration in seconds; default 1
//   speed          units per second instead of a duration: the duration is the distance between
//                  start and end over the speed (degrees for rotations, the distance between the
//                  scale vectors for scales), fixed when the tween starts; overrides time
//   delay          seconds before the tween starts; default 0
//   easetype       an ease name ("linear", "easeOutExpo", "easeInOutBack"...) or an Ease;
//                  default easeOutExpo
//   looptype       "none" (default), "loop" (restart for ever), "pingPong" (back and forth
//                  for ever) or "toAndFro" (there and back once, then complete); or a
//                  LoopType, which loops for ever
//   islocal        true: position and rotation in the parent's space; default false (world).
//                  Scale is always the local scale.
//   oncomplete     name of a method, called after the tween ends (never for endless loops) on
//                  the first component of the target object whose schema has that method
//   oncompletetarget  the object oncomplete is sent to; default (or null) the tweened object
// Numbers may be given as float or int. An unknown key, a value of the wrong type or an
// unknown ease or loop name is logged as a warning naming the key and the object, and ignored.
//
// To: from the current value (read when the tween starts, after its delay) to the target.
// From: the object takes the target value at once and tweens back to the value it had.
// By: the target is an offset added to the current value; rotateBy's z is degrees, so
//     {"z", 90} turns a quarter turn from wherever the object stands.
// Rotations follow TweenSystem's rule: within a turn the short way, beyond a turn as written,
// so rotateTo z −1080 from 0 spins three full turns.
//
// These tweens are the same tweens as the fluent face's: tween::kill/pause/play/restart and
// tween::isTweening see them too. A null object starts nothing and returns an inert handle.

#include "platform/core/Handle.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenSystem.h"

#include <glm/glm.hpp>

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform::ptween {

// One value of a parameter table. The constructors keep text from turning into a bool and
// doubles into anything but a float.
class ParamValue {
public:
    using Variant = std::variant<float, int, bool, std::string, glm::vec3, Ref<SceneObject>, Ease, LoopType>;

    ParamValue(float v) : value(v) {}
    ParamValue(double v) : value(static_cast<float>(v)) {}
    ParamValue(int v) : value(v) {}
    ParamValue(bool v) : value(v) {}
    ParamValue(const char* v) : value(std::string(v ? v : "")) {}
    ParamValue(std::string v) : value(std::move(v)) {}
    ParamValue(const glm::vec3& v) : value(v) {}
    ParamValue(SceneObject* v) : value(Ref<SceneObject>(v)) {}
    ParamValue(const Ref<SceneObject>& v) : value(v) {}
    ParamValue(Ease v) : value(v) {}
    ParamValue(LoopType v) : value(v) {}

    Variant value;
};

using Params = std::vector<std::pair<std::string, ParamValue>>;

TweenHandle moveTo(TweenTarget object, const Params& params);
TweenHandle moveFrom(TweenTarget object, const Params& params);
TweenHandle moveBy(TweenTarget object, const Params& params);
TweenHandle rotateTo(TweenTarget object, const Params& params);
TweenHandle rotateFrom(TweenTarget object, const Params& params);
TweenHandle rotateBy(TweenTarget object, const Params& params);
TweenHandle scaleTo(TweenTarget object, const Params& params);
TweenHandle scaleFrom(TweenTarget object, const Params& params);
TweenHandle scaleBy(TweenTarget object, const Params& params);

// Alive parameter-table tweens of the object (playing, paused or delayed); fluent ones are
// not counted.
int count(TweenTarget object);
bool isTweening(TweenTarget object);

}  // namespace platform::ptween
