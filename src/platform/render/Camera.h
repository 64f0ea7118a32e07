#pragma once

#include "platform/core/Color.h"
#include "platform/core/Object.h"
#include "platform/render/Bounds.h"

#include <glm/glm.hpp>

#include <optional>
#include <vector>

namespace platform {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// A view of the world. The camera looks along its transform's +z with +y up, as engines' cameras
// do. Screen points are in pixels from the bottom-left corner with z the distance in front of
// the camera; viewport points are the same in 0..1.
class Camera : public Behaviour {
public:
    bool orthographic = true;
    // Half the view height in world units.
    float orthographicSize = 5.f;
    // Vertical, in degrees, for perspective cameras.
    float fieldOfView = 60.f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    // Cameras draw in increasing depth; the deepest draws last (on top).
    float depth = 0.f;
    Color clearColor{0.19f, 0.3f, 0.47f, 1.f};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;

    // Width over height: the screen's unless forced.
    float aspect() const;
    void setAspect(float aspect) { forcedAspect_ = aspect; }
    void resetAspect() { forcedAspect_.reset(); }
    bool aspectForced() const { return forcedAspect_.has_value(); }
    int pixelWidth() const;
    int pixelHeight() const;

    // The enabled camera on an active object tagged "MainCamera", the deepest of several (the
    // first of equals); null when there is none.
    static Camera* main();
    // Enabled cameras of active objects, in drawing order (depth, then enabling order).
    static std::vector<Camera*> allCameras();

    glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 viewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 worldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 screenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 viewportToScreenPoint(const glm::vec3& viewport) const;
    // From the near plane through the pixel (orthographic: along the view direction).
    Ray screenPointToRay(const glm::vec2& screen) const;

    // Half the view's width and height at a distance in front of the camera.
    glm::vec2 halfExtentsAt(float distance) const;
    // Whether any part of the box lies in the view volume.
    bool sees(const Bounds& bounds) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    std::optional<float> forcedAspect_;
};

}  // namespace platform
