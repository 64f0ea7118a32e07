#pragma once

#include "platform/core/Color.h"
#include "platform/render/Renderer.h"

#include <glm/glm.hpp>

#include <vector>

namespace platform {

// A polyline. Points are world positions, or local to the object when useWorldSpace is false.
class LineRenderer : public Renderer {
public:
    std::vector<glm::vec3> positions;
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::white();
    Color endColor = Color::white();

    int positionCount() const { return static_cast<int>(positions.size()); }
    // Grows with points at the origin, or drops the last points.
    void setPositionCount(int count);
    // An index outside 0..positionCount-1 is logged as an error and ignored.
    void SetPosition(int index, const glm::vec3& position);
    glm::vec3 GetPosition(int index) const;
    glm::vec3 worldPosition(int index) const;

    Bounds bounds() const override;
};

}  // namespace platform
