#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

namespace platform {
class Registry;
class Animation;
}  // namespace platform

class Kitchen;

// On the juicer: notices the water jug dropped into it and plays the pouring animation, whose
// two events show the water and then offer the lid.
class JuicerColliderHandler : public platform::Behaviour {
public:
    platform::Ref<platform::Animation> myAnim;
    platform::Ref<Kitchen> mainScript;

    void Start() override;
    void OnTriggerEnter(platform::Collider* other) override;
    void Animation_1Completed();
    void Animation_2Completed();

    static void Register(platform::Registry& registry);
};
