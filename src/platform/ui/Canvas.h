#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"

#include <glm/glm.hpp>

#include <string>

namespace platform {

class RectTransform;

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

private:
    friend class UiSystem;
    // What the last placement by the UI system was made from: while it holds and nothing but
    // transforms moved, placing the canvas again would change nothing.
    struct Placement {
        int screenWidth = 0, screenHeight = 0;
        RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
        CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
        glm::vec2 referenceResolution{0.f};
        float matchWidthOrHeight = 0.f, constantScaleFactor = 0.f, planeDistance = 0.f;
        uint64_t version = 0;
        Camera* camera = nullptr;
        uint64_t cameraVersion = 0;
        bool orthographic = false;
        float orthographicSize = 0.f, fieldOfView = 0.f, aspect = 0.f;
        // The rectangle refresh() writes, in case game code wrote over it.
        RectTransform* rect = nullptr;
        glm::vec2 rectFields[4]{};
        bool operator==(const Placement&) const = default;
    };
    Placement placementNow(RectTransform* rect) const;
    Placement placement_;
    bool placed_ = false;
};

}  // namespace platform
