/*
 * Turns the scene's settings into one tween request. Each activation starts a coroutine that
 * checks the kind of tween, waits waitTime seconds and calls requestTween, which ends the earlier
 * tween and builds the new one. loopName and easeName translate the enum settings into the strings
 * passed to the tween library.
 */
#include "presentation/Obj_Movement.h"

#include "platform/registry/schema/Schema.h"
#include "platform/tween/ParamTween.h"

#include <string>

const char* Obj_Movement::loopName(looptype value) {
    switch (value) {
        case looptype::loop:
            return "loop";
        case looptype::pingPong:
            return "pingPong";
        case looptype::none:
            return "none";
    }
    // Reached only when the value matches no enumerator, as a cast integer may; the fallback is a
    // tween that does not loop.
    return "none";
}

const char* Obj_Movement::easeName(easetype value) {
    switch (value) {
        case easetype::easeInBack:
            return "easeInBack";
        case easetype::easeInOutBack:
            return "easeInOutBack";
        case easetype::linear:
            return "linear";
    }
    // As in loopName, this covers values outside the enumerators, here with the plainest ease.
    return "linear";
}

void Obj_Movement::OnEnable() { startCoroutine(Moving()); }

platform::Routine Obj_Movement::Moving() {
    // An enum class can hold a number outside its enumerators, so the range is checked on the
    // integer. A value such as 4 ends the coroutine before the wait, and the tween of an earlier
    // activation, if there is one, is not killed.
    int kind = static_cast<int>(transforms);
    if (kind < 0 || kind > 3) co_return;
    co_await platform::WaitSeconds{waitTime};
    // The settings are read here, after the wait, so changes made to them during it still count.
    requestTween();
}

void Obj_Movement::requestTween() {
    namespace pt = platform::ptween;
    const std::string ease = easeName(EaseType), loop = loopName(LoopType);
    // Must come before tween_ is assigned below, while the handle still refers to the tween of the
    // earlier activation. On the first activation it is still the default handle.
    tween_.kill();
    switch (transforms) {
        case TransForm::move:
            // Only x and y are passed, so the z setting plays no part in a move.
            tween_ = pt::moveTo(&gameObject(), {{"x", x},
                                                {"y", y},
                                                {"time", time},
                                                {"delay", delay},
                                                {"islocal", islocal},
                                                {"easetype", ease},
                                                {"looptype", loop}});
            break;
        case TransForm::rotateTo:
            // islocal is not passed for this kind, so changing it makes no difference here.
            tween_ = pt::rotateTo(&gameObject(),
                                  {{"z", z}, {"time", time}, {"delay", delay}, {"easetype", ease}, {"looptype", loop}});
            break;
        // With time = 90 the turn is asked to run at speed 90, not to last 90 seconds, so a larger
        // value makes it faster.
        case TransForm::rotateBy:
            // The duration field reaches the library as a speed.
            tween_ = pt::rotateBy(&gameObject(), {{"z", z},
                                                  {"speed", time},
                                                  {"delay", delay},
                                                  {"islocal", islocal},
                                                  {"easetype", ease},
                                                  {"looptype", loop}});
            break;
        case TransForm::scale:
            // f_scale is zero on every axis by default, so a scene that leaves it unset shrinks
            // the object to nothing.
            tween_ = pt::scaleTo(&gameObject(), {{"scale", f_scale},
                                                 {"time", time},
                                                 {"delay", delay},
                                                 {"islocal", islocal},
                                                 {"easetype", ease},
                                                 {"looptype", loop}});
            break;
    }
}

void Obj_Movement::Register(platform::Registry& registry) {
    // The enumerations are registered ahead of the component, whose LoopType, transforms and
    // EaseType fields use them.
    registry.enumeration<looptype>(
        "looptype", {{"loop", looptype::loop}, {"pingPong", looptype::pingPong}, {"none", looptype::none}});
    registry.enumeration<TransForm>("TransForm", {{"move", TransForm::move},
                                                  {"rotateTo", TransForm::rotateTo},
                                                  {"rotateBy", TransForm::rotateBy},
                                                  {"scale", TransForm::scale}});
    registry.enumeration<easetype>("easetype", {{"easeInBack", easetype::easeInBack},
                                                {"easeInOutBack", easetype::easeInOutBack},
                                                {"linear", easetype::linear}});
    registry.component<Obj_Movement>("Obj_Movement")
        .field("x", &Obj_Movement::x)
        .field("y", &Obj_Movement::y)
        .field("z", &Obj_Movement::z)
        .field("time", &Obj_Movement::time)
        .field("delay", &Obj_Movement::delay)
        .field("waitTime", &Obj_Movement::waitTime)
        .field("f_scale", &Obj_Movement::f_scale)
        .field("islocal", &Obj_Movement::islocal)
        .field("LoopType", &Obj_Movement::LoopType)
        .field("EaseType", &Obj_Movement::EaseType)
        .field("transforms", &Obj_Movement::transforms);
}
