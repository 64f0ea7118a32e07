#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "presentation/CallbackList.h"

#include <glm/glm.hpp>

namespace platform {
class Registry;
class Image;
}  // namespace platform

class LabControlller;

// Drags a waste item of the cleaning task, or the cleaner, which scrubs the puddles it rubs.
// A release puts the object back where it was pressed; the bin takes an item while it is held.
class LabItemsDrag : public platform::Behaviour {
public:
    glm::vec3 offset{0.f};
    CallbackList ActionDownEvent;
    CallbackList ActionMoveEvent;
    CallbackList ActionUpEvent;
    platform::Ref<platform::Image> myimg;
    platform::Ref<LabControlller> mainScript;
    int waterCounter = 0;

    void Start() override;
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;
    void OnTriggerStay(platform::Collider* other) override;

    static void Register(platform::Registry& registry);

private:
    // Fades a puddle rubbed for one physics step, and clears it below 0.3.
    void scrub(platform::Image& water, platform::SceneObject* marker, float step);
};
