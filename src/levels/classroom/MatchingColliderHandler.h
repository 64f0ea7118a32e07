#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

namespace platform {
class Registry;
class Collider;
}  // namespace platform

class DragAndDrawLine;

// The free end of a drawn line: notes which answer it rests on and whether the tags match.
class MatchingColliderHandler : public platform::Behaviour {
public:
    bool correctMatched = false;
    bool attached = false;
    platform::Ref<platform::SceneObject> attachedObj;
    platform::Ref<DragAndDrawLine> dragLine;

    void Start() override;
    void OnTriggerEnter(platform::Collider* other) override;
    void OnTriggerExit(platform::Collider* other) override;

    static void Register(platform::Registry& registry);
};
