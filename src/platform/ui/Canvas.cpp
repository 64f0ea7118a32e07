/*
 * Places screen space canvases and converts points between screen and world. refresh() turns the
 * screen size, scale factor and camera into a transform and rectangle for a root canvas, while
 * nested canvases are left alone and borrow the root's camera for conversions. placementNow()
 * records the inputs of that placement, so an unchanged canvas can be recognised by comparing two
 * records.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/Engine.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <cmath>

namespace platform {

float Canvas::scaleFactor() const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return constantScaleFactor;
    // A zero or negative reference size has no usable ratio or logarithm, so the canvas stays
    // unscaled.
    if (referenceResolution.x <= 0.f || referenceResolution.y <= 0.f) return 1.f;
    float lw = std::log2(float(Screen::width()) / referenceResolution.x);
    float lh = std::log2(float(Screen::height()) / referenceResolution.y);
    float m = glm::clamp(matchWidthOrHeight, 0.f, 1.f);
    // Blending logarithms makes doubling and halving cancel out: a 3840x1080 screen against
    // 1920x1080 gives lw = 1 and lh = 0, so a match of 0.5 yields 2^0.5, about 1.41.
    return std::exp2(lw + (lh - lw) * m);
}

bool Canvas::isRootCanvas() const {
    Transform* p = transform().parent();
    return !p || !p->gameObject().getComponentInParent<Canvas>();
}

Canvas* Canvas::rootCanvas() {
    // The walk goes on past the first canvas found, so the outermost one wins; without a canvas
    // above, this one is its own root.
    Canvas* root = this;
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().getComponent<Canvas>()) root = c;
    return root;
}

Camera* Canvas::eventCamera() const {
    switch (renderMode) {
        case RenderMode::ScreenSpaceOverlay:
            return nullptr;
        case RenderMode::ScreenSpaceCamera:
            return worldCamera.get();
        case RenderMode::WorldSpace:
            return worldCamera ? worldCamera.get() : Camera::main();
    }
    return nullptr;
}

glm::vec2 Canvas::worldToScreen(const glm::vec3& world) const {
    Camera* cam = const_cast<Canvas*>(this)->rootCanvas()->eventCamera();
    // Without a camera, world x and y already are screen pixels.
    if (!cam) return glm::vec2(world);
    return glm::vec2(cam->worldToScreenPoint(world));
}

glm::vec3 Canvas::screenToWorld(const glm::vec2& screen) const {
    Canvas* root = const_cast<Canvas*>(this)->rootCanvas();
    Camera* cam = root->eventCamera();
    if (!cam) return {screen.x, screen.y, root->transform().position().z};
    Ray ray = cam->screenPointToRay(screen);
    glm::vec3 origin = root->transform().position();
    glm::vec3 normal = root->transform().rotation() * glm::vec3(0, 0, 1);
    float denom = glm::dot(ray.direction, normal);
    // The ray runs parallel to the canvas plane and has no single hit point, so its origin is
    // returned instead of dividing by almost zero.
    if (std::abs(denom) < 1e-8f) return ray.origin;
    return ray.point(glm::dot(origin - ray.origin, normal) / denom);
}

void Canvas::refresh() {
    if (renderMode == RenderMode::WorldSpace || !isRootCanvas()) return;
    float w = float(Screen::width()), h = float(Screen::height());
    float s = scaleFactor();
    // Keeps the divisions by s below finite, for example with a constantScaleFactor of 0.
    if (s <= 0.f) s = 1.f;
    glm::vec3 pos(w * 0.5f, h * 0.5f, 0.f);
    glm::quat rot(1.f, 0.f, 0.f, 0.f);
    float scale = s;
    Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.get() : nullptr;
    if (cam) {
        rot = cam->transform().rotation();
        pos = cam->transform().position() + rot * glm::vec3(0, 0, planeDistance);
        // World units per screen pixel on the canvas plane.
        scale = s * 2.f * cam->halfExtentsAt(planeDistance).y / h;
    }
    if (auto* rt = getComponent<RectTransform>()) {
        // Divides by s, not by the world scale, so the size in canvas units is the same with or
        // without a camera: 1920x1080 at s = 2 gives 960x540.
        rt->sizeDelta = {w / s, h / s};
        rt->pivot = {0.5f, 0.5f};
        rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    }
    Transform& t = transform();
    // Only real changes are written: a write bumps the version that caches and physics watch.
    if (!t.parent()) {
        if (t.localPosition() != pos) t.setLocalPosition(pos);
        if (t.localRotation() != rot) t.setLocalRotation(rot);
        if (t.localScale() != glm::vec3(scale)) t.setLocalScale(glm::vec3(scale));
    } else {
        // A world position read back through a parent carries rounding errors, and an exact
        // comparison could cause a write every frame.
        if (glm::any(glm::greaterThan(glm::abs(t.position() - pos), glm::vec3(1e-4f)))) t.setPosition(pos);
        if (t.rotation() != rot) t.setRotation(rot);
        // Cancels the parent's scale per axis: a wanted 1 under a parent scaled by 2 becomes 0.5.
        glm::vec3 local = glm::vec3(scale) / t.parent()->lossyScale();
        if (t.localScale() != local) t.setLocalScale(local);
    }
}

Canvas::Placement Canvas::placementNow(RectTransform* rect) const {
    Placement p;
    p.screenWidth = Screen::width();
    p.screenHeight = Screen::height();
    p.renderMode = renderMode;
    p.scaleMode = scaleMode;
    p.referenceResolution = referenceResolution;
    p.matchWidthOrHeight = matchWidthOrHeight;
    p.constantScaleFactor = constantScaleFactor;
    p.planeDistance = planeDistance;
    // Writes made by refresh() change this version, so a record taken before them won't equal one
    // taken after.
    p.version = transform().version();
    p.camera = worldCamera.get();
    if (p.camera) {
        p.cameraVersion = p.camera->transform().version();
        p.orthographic = p.camera->orthographic;
        p.orthographicSize = p.camera->orthographicSize;
        p.fieldOfView = p.camera->fieldOfView;
        p.aspect = p.camera->aspect();
    }
    p.rect = rect;
    if (rect) {
        p.rectFields[0] = rect->sizeDelta;
        p.rectFields[1] = rect->pivot;
        p.rectFields[2] = rect->anchorMin;
        p.rectFields[3] = rect->anchorMax;
    }
    return p;
}

void Canvas::Awake() {
    // refresh() can only size the canvas through a RectTransform.
    if (!getComponent<RectTransform>()) gameObject().addComponent<RectTransform>();
}

void Canvas::OnEnable() {
    engine().get<UiSystem>().add(*this);
    // Places the canvas now, so positions are usable before the UI system's next pass.
    refresh();
}

void Canvas::OnDisable() {
    if (auto* ui = engine().find<UiSystem>()) ui->remove(*this);
}

}  // namespace platform
