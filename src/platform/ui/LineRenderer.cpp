/*
 * Keeps a polyline's points and works out their world-space bounds. Writes go straight into the
 * positions vector, while the reads made by bounds() pass through worldPosition(), which applies
 * the object's transform to local points. An index out of range does no harm: writes are logged
 * and dropped, reads give the origin.
 */
#include "platform/ui/LineRenderer.h"

#include "platform/core/Log.h"

#include <algorithm>

namespace platform {

void LineRenderer::setPositionCount(int count) { positions.resize(static_cast<size_t>(std::max(0, count))); }

void LineRenderer::SetPosition(int index, const glm::vec3& position) {
    if (index < 0 || index >= positionCount()) {
        Log::error("LineRenderer on '" + gameObject().path() + "': SetPosition index " + std::to_string(index) +
                   " is outside 0.." + std::to_string(positionCount() - 1));
        return;
    }
    positions[static_cast<size_t>(index)] = position;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return glm::vec3(0.f);
    return positions[static_cast<size_t>(index)];
}

glm::vec3 LineRenderer::worldPosition(int index) const {
    glm::vec3 p = GetPosition(index);
    return useWorldSpace ? p : transform().transformPoint(p);
}

Bounds LineRenderer::bounds() const {
    if (positions.empty()) return Bounds(transform().position(), glm::vec3(0.f));
    Bounds b(worldPosition(0), glm::vec3(0.f));
    for (int i = 1; i < positionCount(); ++i) b.encapsulate(worldPosition(i));
    float half = std::max(startWidth, endWidth) * 0.5f;
    // The wider end pads the box by half its width in x and y, not z: widths 0.1 and 0.3 add 0.15.
    b.extents += glm::vec3(half, half, 0.f);
    return b;
}

}  // namespace platform
