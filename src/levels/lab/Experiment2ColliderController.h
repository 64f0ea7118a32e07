#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

namespace platform {
class Registry;
}

class LabControlller;

// On every target of the lemon battery (the lemon slots, the wire places, the bulb): takes the
// object dropped on it and moves the battery on to its next step.
class Experiment2ColliderController : public platform::Behaviour {
public:
    platform::Ref<LabControlller> mainScript;

    void Start() override;
    void OnTriggerEnter(platform::Collider* other) override;
    // End of the "KnifeCut" clip.
    void KnifeCutAnimationCompleted();

    static void Register(platform::Registry& registry);

private:
    void takeOver(platform::SceneObject& object);
    void closeSlot();
    void placed(platform::SceneObject& object);
};
