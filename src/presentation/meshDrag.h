#pragma once

#include "platform/core/Object.h"
#include "presentation/CallbackList.h"

#include <glm/glm.hpp>

namespace platform {
class Registry;
}

// A handle dragged sideways over a sieve: every second moved drag step sifts, growing the
// "layer2" heap and shrinking the "flour" pile by 0.05, until "layer2" reaches full size.
class meshDrag : public platform::Behaviour {
public:
    glm::vec3 screenPoint{0.f};
    glm::vec3 offset{0.f};
    glm::vec3 pos{0.f};
    int sort_ord = 0;
    int a = 0;
    glm::vec3 cpos{0.f};
    CallbackList ActionDownEvent;
    CallbackList ActionMoveEvent;
    CallbackList ActionUpEvent;

    void Start() override;
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;

    static void Register(platform::Registry& registry);
};
