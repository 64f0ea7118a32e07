#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

namespace platform {
class Registry;
}

// The belt set of the bowl game. Each belt holds one bowl of every colour; at the start of
// every pass of the belts' animation one of them, drawn at random, rides along.
class GenerateBowls : public platform::Behaviour {
public:
    platform::Ref<platform::SceneObject> belt1;
    platform::Ref<platform::SceneObject> belt3;
    platform::Ref<platform::SceneObject> belt4;
    platform::Ref<platform::SceneObject> belt5;

    // Called by the belts' animation as each pass begins.
    void startCycle();

    static void Register(platform::Registry& registry);
};
