#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"

#include <glm/glm.hpp>

namespace platform {
class Registry;
class PaintCanvas;
}  // namespace platform

// Pans and pinch-zooms the camera over the colouring canvas, every frame while enabled: one
// finger drags the view within the pan limits, two fingers zoom the orthographic camera between
// maxOrthoZoom (closest) and minOrthoZoom (widest). While enabled it also holds the scene's
// canvas "DrawingPlaneCanvas" in pan/zoom mode, so touches move the view instead of painting;
// disabling it lets the canvas paint again. The main menu turns multi-touch off for the app,
// which would leave a pinch only one finger: it is on while this component is enabled and
// back as it was after.
class PinchZoomCamera : public platform::Behaviour {
public:
    float orthoZoomSpeed = 1.f;
    // Fixed when made, not set from scenes: 10 is the widest view, 1.75 the closest.
    float minOrthoZoom = 10.f;
    float maxOrthoZoom = 1.75f;
    bool panEnabled = true;
    bool zoomEnabled = true;
    // The allowed camera x and y range.
    glm::vec2 panLimitMin{0.f};
    glm::vec2 panLimitMax{0.f};
    platform::Ref<platform::Camera> cam;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    static void Register(platform::Registry& registry);

private:
    platform::PaintCanvas* drawingCanvas();

    bool warnedCanvas_ = false;
    bool multiTouchBefore_ = true;
};
