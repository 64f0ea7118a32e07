#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

namespace platform {
class Registry;
}

class LabControlller;

// On each glass of the egg-and-salt experiment: takes the jug, the salt and the eggs dropped
// on it and plays their step.
class Experiment1ColliderController : public platform::Behaviour {
public:
    platform::Ref<LabControlller> mainScript;
    platform::Ref<platform::SceneObject> tempJug;

    void Start() override;
    void OnTriggerEnter(platform::Collider* other) override;
    // End of the pouring clip.
    void CompleteAnimation();
    // End of the "AddSalt" clip.
    void CompleteAnimation2();

    static void Register(platform::Registry& registry);

private:
    void stopPouringSound();
    void leave(float x);
};
