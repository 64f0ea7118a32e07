#pragma once

#include "platform/core/Object.h"
#include "platform/tween/TweenSystem.h"

#include <glm/glm.hpp>

namespace platform {
class Registry;
}

// Puts one tween, usually looping, on its object each time the object becomes active, after
// waiting waitTime seconds. Everything is set in the scene.
class Obj_Movement : public platform::Behaviour {
public:
    enum class looptype { loop = 0, pingPong = 1, none = 2 };
    enum class TransForm { move = 0, rotateTo = 1, rotateBy = 2, scale = 3 };
    enum class easetype { easeInBack = 0, easeInOutBack = 1, linear = 2 };

    float x = 0.f;
    float y = 0.f;
    float z = 0.f;
    float time = 0.f;
    float delay = 0.f;
    float waitTime = 0.f;
    glm::vec3 f_scale{0.f};
    bool islocal = false;
    looptype LoopType = looptype::loop;
    easetype EaseType = easetype::easeInBack;
    TransForm transforms = TransForm::move;

    void OnEnable() override;

    static const char* loopName(looptype value);
    static const char* easeName(easetype value);
    static void Register(platform::Registry& registry);

private:
    platform::Routine Moving();
    void requestTween();

    // The tween of the last activation: a new activation replaces it instead of stacking
    // another endless loop on the object.
    platform::TweenHandle tween_;
};
