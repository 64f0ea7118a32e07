#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <glm/glm.hpp>

#include <vector>

namespace platform {
class Registry;
class LineRenderer;
class Image;
}  // namespace platform

class ClassRoom;

// A line start of the matching board: dragging draws a line whose free end follows the
// finger inside the start's bounds; a release on an answer is judged 0.2 s later.
class DragAndDrawLine : public platform::Behaviour {
public:
    platform::Ref<platform::LineRenderer> myLine;
    platform::Ref<platform::Image> result;
    platform::Ref<platform::SceneObject> myobj;
    float max_x = 0.f, min_x = 0.f, max_y = 0.f, min_y = 0.f;
    float x_pos = 0.f, y_pos = 0.f;
    float Collider_max_x = 0.f, Collider_max_y = 0.f;
    glm::vec3 offset{0.f};
    glm::vec3 curScreenPoint{0.f};
    glm::vec3 curPosition{0.f};
    bool isMouseUp = false;
    bool activateNextBtn = true;
    std::vector<platform::Ref<platform::SceneObject>> totalAns;
    platform::Ref<ClassRoom> _mainScript;
    int count = 0;

    void Start() override;
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;
    void Status();

    static void Register(platform::Registry& registry);

private:
    void setLineEnd(const glm::vec3& point);
};
