#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"

#include <glm/glm.hpp>

#include <string>

namespace platform {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// The root of a UI tree. A root canvas in a screen space mode places its own transform each
// frame: overlay canvases put canvas units on screen pixels (world = pixels from the bottom
// left), camera canvases stand planeDistance in front of worldCamera and map canvas units to the
// world through the same scale (without a camera they behave as overlay). World space canvases
// are placed by their transform like any object.
//
// The scaler: with ScaleWithScreenSize, scaleFactor blends between screen width / reference
// width and screen height / reference height (geometrically, by matchWidthOrHeight: 0 width,
// 1 height); with ConstantPixelSize it is constantScaleFactor.
class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;
    float planeDistance = 100.f;
    int sortingOrder = 0;
    std::string sortingLayerName = "Default";

    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1920.f, 1080.f};
    float matchWidthOrHeight = 0.f;
    float constantScaleFactor = 1.f;

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // The camera that shows this canvas: null for overlay (and camera mode without one); world
    // space canvases fall back on the main camera.
    Camera* eventCamera() const;

    // Screen pixels of a world point of this canvas's tree, and back (on the canvas plane).
    glm::vec2 worldToScreen(const glm::vec3& world) const;
    glm::vec3 screenToWorld(const glm::vec2& screen) const;

    // Places a root screen-space canvas for the current screen and camera; the UI system calls
    // it every frame, code that needs positions at once may call it.
    void refresh();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
