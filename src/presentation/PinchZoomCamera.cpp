/*
 * Moves the camera from touch input and keeps the drawing canvas in pan/zoom mode meanwhile. Awake
 * picks the camera, OnEnable turns multi-touch on, Update handles one or two fingers, and
 * OnDisable restores the earlier multi-touch setting and releases the canvas. The canvas is looked
 * up by name at each use and never stored, so one that appears or is replaced later is still
 * found.
 */
#include "presentation/PinchZoomCamera.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/registry/schema/Schema.h"
#include "platform/services/paint/PaintCanvas.h"

#include <algorithm>
#include <string_view>

using platform::Input;
using platform::SceneObject;

namespace {

constexpr std::string_view kCanvasName = "DrawingPlaneCanvas";

// Own scene first: a scene loaded over this one may have a canvas of the same name.
SceneObject* findCanvasObject(const platform::Component& self) {
    if (platform::Scene* scene = self.gameObject().scene())
        if (SceneObject* found = scene->find(kCanvasName)) return found;
    // Used when this object has no scene or its scene holds no match.
    return self.engine().find(kCanvasName);
}

}  // namespace

void PinchZoomCamera::Awake() {
    cam = platform::Camera::main();
    // A camera on this same object is not enabled yet while its object wakes.
    if (!cam)
        for (SceneObject* o : engine().findAllWithTag("MainCamera"))
            if (auto* c = o->getComponent<platform::Camera>(); c && c->enabled()) {
                // The first enabled camera with the tag wins; later ones are not looked at.
                cam = c;
                break;
            }
    if (!cam) platform::Log::warning("PinchZoomCamera on '" + gameObject().name() + "' found no main camera");
}

platform::PaintCanvas* PinchZoomCamera::drawingCanvas() {
    SceneObject* found = findCanvasObject(*this);
    auto* canvas = found ? found->getComponent<platform::PaintCanvas>() : nullptr;
    // Update calls this every frame, so the flag keeps a missing canvas from filling the log. It
    // is never cleared, so there is one warning per component.
    if (!canvas && !warnedCanvas_) {
        warnedCanvas_ = true;
        platform::Log::warning(found ? "PinchZoomCamera: '" + std::string(kCanvasName) + "' has no paint canvas"
                                     : "PinchZoomCamera: no object '" + std::string(kCanvasName) +
                                           "' in the scene; the camera pans and zooms without it");
    }
    return canvas;
}

void PinchZoomCamera::Update() {
    // Repeated each frame so that a canvas which turns up after this component was enabled also
    // enters the mode.
    if (platform::PaintCanvas* canvas = drawingCanvas()) canvas->setPanZoomMode(true);

    const int touches = Input::touchCount();
    if (panEnabled && touches == 1) {
        if (!cam) return;
        platform::Transform& t = cam->transform();
        glm::vec3 p = t.position();
        glm::vec2 d = Input::getTouch(0).deltaPosition;
        float dt = engine().time().deltaTime;
        // min-then-max, so limits set the wrong way round pin the camera rather than misbehave.
        auto limit = [](float v, float lo, float hi) { return std::min(std::max(v, lo), hi); };
        // The camera moves against the finger, so the picture follows it: a drag of 10 to the
        // right with dt = 0.02 lowers x by 0.2. Limits left at their default of zero hold the
        // camera at x = 0, y = 0 from the first one-finger frame.
        t.setPosition({limit(p.x - d.x * dt, panLimitMin.x, panLimitMax.x),
                       limit(p.y - d.y * dt, panLimitMin.y, panLimitMax.y), p.z});
    } else if (zoomEnabled && touches == 2) {
        platform::Touch a = Input::getTouch(0), b = Input::getTouch(1);
        // Taking each finger's delta from its position gives where it was before, so this is the
        // former distance between the two.
        float previous = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
        float current = glm::length(a.position - b.position);
        if (cam && cam->orthographic) {
            // Spreading the fingers makes the difference negative and the view smaller: from 100
            // to 102 apart at zoom speed 1, a size of 5 becomes 3.
            float size = cam->orthographicSize + (previous - current) * orthoZoomSpeed;
            // maxOrthoZoom is the lower bound, as a smaller size is a closer view: a computed size
            // of 1 becomes 1.75, and 12 becomes 10.
            cam->orthographicSize = std::min(std::max(size, maxOrthoZoom), minOrthoZoom);
        }
    }
}

void PinchZoomCamera::OnEnable() {
    // Must be read before the next line overwrites the setting; OnDisable puts this value back.
    multiTouchBefore_ = Input::multiTouchEnabled();
    Input::setMultiTouchEnabled(true);
}

void PinchZoomCamera::OnDisable() {
    Input::setMultiTouchEnabled(multiTouchBefore_);
    // Looks the canvas up directly instead of through drawingCanvas, so a missing one logs no
    // warning here.
    SceneObject* found = findCanvasObject(*this);
    if (auto* canvas = found ? found->getComponent<platform::PaintCanvas>() : nullptr) canvas->setPanZoomMode(false);
}

void PinchZoomCamera::Register(platform::Registry& registry) {
    registry.component<PinchZoomCamera>("PinchZoomCamera")
        .field("orthoZoomSpeed", &PinchZoomCamera::orthoZoomSpeed)
        .member("minOrthoZoom", &PinchZoomCamera::minOrthoZoom)
        .member("maxOrthoZoom", &PinchZoomCamera::maxOrthoZoom)
        .field("panEnabled", &PinchZoomCamera::panEnabled)
        .field("zoomEnabled", &PinchZoomCamera::zoomEnabled)
        .field("panLimitMin", &PinchZoomCamera::panLimitMin)
        .field("panLimitMax", &PinchZoomCamera::panLimitMax)
        .member("cam", &PinchZoomCamera::cam);
}
