/*
 * Turns pointer input into paint on a textured quad in the scene and keeps the finished picture
 * per mask. Awake builds the surface and line objects, Start builds the pixels through applyMask,
 * and Update then feeds the pointer through screenToPixel into the PaintBuffer, which owns the
 * pixels, strokes and undo. The buffer's texture and a separate line overlay are shown by two
 * RawImages through ids from the TextureStore. The mask in use is tracked apart from the public
 * maskImage, so a change is noticed by comparing the two. Saving hangs on the texture's version,
 * and it has to happen before the mask in use is replaced, because its name is the storage key.
 */
#include "platform/services/paint/PaintCanvas.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TextureStore.h"
#include "platform/input/Input.h"
#include "platform/services/paint/PictureStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>
#include <vector>

namespace platform {

namespace {
constexpr const char* kSurfaceName = "PaintSurface";
constexpr const char* kLinesName = "PaintLines";
// Bounds the memory of one texture: 8192 × 8192 × 4 bytes is 268,435,456.
constexpr int kMaxSide = 8192;

struct HookEntry {
    int id;
    bool fullScreen;
    PaintCanvas::Hook fn;
};

// The list is built on first use, so a hook can be registered from another file's static
// initialiser whatever order those run in.
std::vector<HookEntry>& hooks() {
    static std::vector<HookEntry> list;
    return list;
}

// Both kinds draw ids from one counter starting at 1, so removeHook can find an entry by id alone.
int addHook(bool fullScreen, PaintCanvas::Hook fn) {
    static int next = 1;
    hooks().push_back({next, fullScreen, std::move(fn)});
    return next++;
}

// Hooks of the chosen kind run in the order they were added. One removed during the pass still
// runs in it, and one added waits for the next pass.
void runHooks(bool fullScreen, PaintCanvas& canvas) {
    // A copy: a hook may add or remove hooks.
    std::vector<HookEntry> list = hooks();
    for (auto& h : list)
        if (h.fullScreen == fullScreen) h.fn(canvas);
}
}  // namespace

int PaintCanvas::addWakeHook(Hook hook) { return addHook(false, std::move(hook)); }
int PaintCanvas::addFullScreenHook(Hook hook) { return addHook(true, std::move(hook)); }
void PaintCanvas::removeHook(int id) {
    std::erase_if(hooks(), [id](const HookEntry& h) { return h.id == id; });
}

// An explicitly set camera wins even while disabled; the one found in Awake counts only while
// active, otherwise the current main camera is looked up again. The result can be null, so callers
// check it.
Camera* PaintCanvas::viewCamera() const {
    if (Camera* c = camera.get()) return c;
    if (Camera* c = found_.get(); c && c->isActiveAndEnabled()) return c;
    return Camera::main();
}

RawImage* PaintCanvas::surface() const {
    SceneObject* s = surface_.get();
    return s ? s->getComponent<RawImage>() : nullptr;
}

RawImage* PaintCanvas::lineOverlay() const {
    SceneObject* l = lines_.get();
    return l ? l->getComponent<RawImage>() : nullptr;
}

void PaintCanvas::Awake() {
    runHooks(false, *this);

    found_ = camera ? camera.get() : Camera::main();
    if (!found_)
        Log::warning("PaintCanvas on '" + gameObject().path() +
                     "': no camera yet (set its camera or tag one MainCamera); it takes no input until one exists");
    // Pointer input reaches the canvas through the input system, which brings the UI's hit
    // test with it; both exist from here on.
    engine().get<Input>();

    // An existing child of this name is reused and only its missing components are added, so a
    // surface already placed in the scene is not duplicated.
    SceneObject* s = nullptr;
    if (Transform* t = transform().find(kSurfaceName)) s = &t->gameObject();
    if (!s) s = engine().createObject(kSurfaceName, &transform());
    if (!s->getComponent<RectTransform>()) s->addComponent<RectTransform>();
    auto* canvas = s->getComponent<Canvas>();
    if (!canvas) canvas = s->addComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    auto* raw = s->getComponent<RawImage>();
    if (!raw) raw = s->addComponent<RawImage>();
    raw->raycastTarget = false;
    surface_ = s;

    SceneObject* l = nullptr;
    if (Transform* t = s->transform().find(kLinesName)) l = &t->gameObject();
    if (!l) l = engine().createObject(kLinesName, &s->transform());
    auto* lrt = l->getComponent<RectTransform>();
    if (!lrt) lrt = l->addComponent<RectTransform>();
    // Anchors at opposite corners with no extra size stretch the overlay over the whole surface,
    // so it follows quadSize without being sized itself.
    lrt->anchorMin = {0.f, 0.f};
    lrt->anchorMax = {1.f, 1.f};
    lrt->sizeDelta = {0.f, 0.f};
    auto* lraw = l->getComponent<RawImage>();
    if (!lraw) lraw = l->addComponent<RawImage>();
    lraw->raycastTarget = false;
    lines_ = l;
    placeSurface();
}

// Full-screen hooks come before the fit, so their changes to the camera or quadDistance count, and
// a mask set by any hook is picked up by applyMask. setUp_ is raised last: until then setMaskImage
// only stores the mask and Update does nothing.
void PaintCanvas::Start() {
    if (fullScreenQuad) {
        runHooks(true, *this);
        fitToCamera();
    }
    applyMask();
    setUp_ = true;
}

// Centres the surface on the canvas object with no rotation or scale of its own. screenToPixel
// relies on this, since it maps points in the canvas object's local space straight to the quad.
void PaintCanvas::placeSurface() {
    SceneObject* s = surface_.get();
    if (!s) return;
    Transform& t = s->transform();
    if (t.localPosition() != glm::vec3(0.f)) t.setLocalPosition(glm::vec3(0.f));
    if (t.localRotation() != glm::quat(1.f, 0.f, 0.f, 0.f)) t.setLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    if (t.localScale() != glm::vec3(1.f)) t.setLocalScale(glm::vec3(1.f));
    if (auto* rt = s->getComponent<RectTransform>()) {
        rt->sizeDelta = quadSize;
        rt->pivot = {0.5f, 0.5f};
        rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    }
    if (auto* c = s->getComponent<Canvas>()) c->sortingOrder = sortingOrder;
    if (auto* raw = s->getComponent<RawImage>()) raw->textureId = textureId_;
}

void PaintCanvas::applyMask() {
    // The picture on the outgoing mask is kept before the canvas starts afresh.
    if (setUp_) keepNow();
    // Must follow keepNow, which saves under the name of the mask still held here.
    applied_ = maskImage;
    int w = maskImage ? maskImage->width : width;
    int h = maskImage ? maskImage->height : height;
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) {
        Log::error("PaintCanvas on '" + gameObject().path() + "': a canvas of " + std::to_string(w) + " x " +
                   std::to_string(h) + " pixels cannot be made (each side 1 to " + std::to_string(kMaxSide) +
                   "); using 1024 x 768");
        w = 1024;
        h = 768;
    }
    buffer_.setUndoLimit(undoLimit);
    Pixel bg = Pixel::from(clearColor);
    // The sizes differ only when the fallback above replaced the mask's own; the lines are then
    // left out, because reset needs exactly width × height of them.
    if (maskImage && maskImage->width == w && maskImage->height == h)
        buffer_.reset(w, h, bg, &maskImage->lines(), Pixel::from(maskImage->lineColor));
    else
        buffer_.reset(w, h, bg);
    // Registered once: reset refills the same texture object, so the id stays valid across mask
    // changes.
    if (!textureId_) textureId_ = engine().get<TextureStore>().add(buffer_.texture());
    // The lines' smooth edge, painted over the picture: the line pixels of the canvas itself
    // are whole pixels, which show as steps when the picture is zoomed.
    if (!lineTexture_) lineTexture_ = std::make_shared<TextureData>();
    lineTexture_->width = w;
    lineTexture_->height = h;
    lineTexture_->rgba.assign(size_t(w) * size_t(h) * 4, 0);
    if (maskImage && maskImage->width == w && maskImage->height == h) {
        const auto& cover = maskImage->lineCover();
        Pixel line = Pixel::from(maskImage->lineColor);
        for (size_t i = 0, n = cover.size(); i < n; ++i) {
            if (!cover[i]) continue;
            uint8_t* p = lineTexture_->rgba.data() + i * 4;
            p[0] = line.r;
            p[1] = line.g;
            p[2] = line.b;
            // Scales the line's own alpha by the cover: cover 128 with alpha 128 gives 16384 /
            // 255, stored as 64.
            p[3] = uint8_t(unsigned(cover[i]) * unsigned(line.a) / 255u);
        }
    }
    ++lineTexture_->version;
    if (!lineTextureId_) lineTextureId_ = engine().get<TextureStore>().add(lineTexture_);
    if (auto* overlay = lineOverlay()) overlay->textureId = lineTextureId_;
    if (keepPicture && applied_) restorePicture(applied_->name);
    // Taken after reset and restore, so a canvas nobody has painted on counts as unchanged and
    // never overwrites the kept picture.
    keptVersion_ = buffer_.texture()->version;
    placeSurface();
}

// Does nothing while the version matches the last kept one, so calling it from several shutdown
// events costs one save at most. A failed save leaves keptVersion_ alone, and the next call tries
// again.
void PaintCanvas::keepNow() {
    if (!keepPicture || !applied_ || buffer_.width() == 0) return;
    buffer_.endStroke();
    if (buffer_.texture()->version == keptVersion_) return;
    if (savePicture(applied_->name)) keptVersion_ = buffer_.texture()->version;
}

void PaintCanvas::setMaskImage(std::shared_ptr<Mask> mask) {
    maskImage = std::move(mask);
    // The outline already shown keeps the picture painted on it.
    if (setUp_ && maskImage != applied_) applyMask();
}

void PaintCanvas::setPanZoomMode(bool on) {
    panZoom_ = on;
    if (on) buffer_.endStroke();
}

// A NaN also ends up as 1, because std::max returns its first argument when the comparison is
// false.
void PaintCanvas::setBrushSize(float pixels) { brushSize = std::max(1.f, pixels); }

void PaintCanvas::setBrushColorHex(const std::string& hex) {
    // Every digit is checked first because std::stoi throws on text it cannot read and would
    // accept a sign or leading space. The cast is needed as isxdigit is undefined for negative
    // char values.
    bool ok =
        (hex.size() == 7 || hex.size() == 9) && hex[0] == '#' &&
        std::all_of(hex.begin() + 1, hex.end(), [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); });
    if (!ok) {
        Log::warning("PaintCanvas on '" + gameObject().path() + "': '" + hex +
                     "' is not a colour; write it as #rrggbb or #rrggbbaa");
        return;
    }
    // Reads two hex digits as 0 to 1: "#ff8000" gives 255, 128 and 0, so about 1, 0.502 and 0,
    // with alpha 1.
    auto byte = [&](size_t at) { return float(std::stoi(hex.substr(at, 2), nullptr, 16)) / 255.f; };
    brushColor = Color(byte(1), byte(3), byte(5), hex.size() == 9 ? byte(7) : 1.f);
}

void PaintCanvas::undo() { buffer_.undo(); }
void PaintCanvas::clear() { buffer_.clear(); }
bool PaintCanvas::fillAt(int x, int y) {
    // The soft rims of strokes take the new colour too.
    return buffer_.fill(x, y, Pixel::from(brushColor), int(std::ceil(std::max(0.f, softEdge))));
}

bool PaintCanvas::savePicture(const std::string& name) {
    buffer_.endStroke();
    std::string error;
    const TextureData& t = *buffer_.texture();
    if (engine().get<PictureStore>().save(name, t.width, t.height, t.rgba, error)) return true;
    Log::error("PaintCanvas on '" + gameObject().path() + "': the picture could not be kept: " + error);
    return false;
}

bool PaintCanvas::restorePicture(const std::string& name) {
    PictureStore::Picture kept;
    std::string error;
    if (!engine().get<PictureStore>().load(name, kept, error)) {
        // A load that fails without an error text passes silently; only a failure with a reason is
        // logged.
        if (!error.empty())
            Log::warning("PaintCanvas on '" + gameObject().path() + "': the kept picture '" + name +
                         "' cannot be read, so it starts fresh: " + error);
        return false;
    }
    if (!buffer_.restore(kept.width, kept.height, kept.rgba)) {
        Log::warning("PaintCanvas on '" + gameObject().path() + "': the kept picture '" + name + "' is " +
                     std::to_string(kept.width) + " x " + std::to_string(kept.height) + ", the canvas " +
                     std::to_string(buffer_.width()) + " x " + std::to_string(buffer_.height()) + "; it starts fresh");
        return false;
    }
    return true;
}

// Intersects the view ray with the quad's plane, then scales the local hit to pixels. On a 12 × 8
// quad with 1024 × 768 pixels, local (3, 2) gives u = 0.75 and v = 0.25, so pixel (768, 192). Hits
// off the quad are still returned, with coordinates outside the canvas.
std::optional<glm::vec2> PaintCanvas::screenToPixel(glm::vec2 screen, bool* inside) const {
    if (inside) *inside = false;
    Camera* cam = viewCamera();
    if (!cam || buffer_.width() == 0 || quadSize.x <= 0.f || quadSize.y <= 0.f) return std::nullopt;
    Ray ray = cam->screenPointToRay(screen);
    glm::vec3 origin = transform().position();
    glm::vec3 normal = transform().rotation() * glm::vec3(0.f, 0.f, 1.f);
    float denom = glm::dot(ray.direction, normal);
    // A ray parallel to the plane has no single hit, and dividing by a value near zero would blow
    // up.
    if (std::abs(denom) < 1e-8f) return std::nullopt;
    float t = glm::dot(origin - ray.origin, normal) / denom;
    // The plane lies behind the ray's start.
    if (t < 0.f) return std::nullopt;
    glm::vec3 local = transform().inverseTransformPoint(ray.point(t));
    float u = local.x / quadSize.x + 0.5f;
    // Texture rows run from the top down.
    float v = 0.5f - local.y / quadSize.y;
    // The upper bounds are exclusive, so flooring an inside point gives a valid pixel index.
    if (inside) *inside = u >= 0.f && u < 1.f && v >= 0.f && v < 1.f;
    return glm::vec2(u * float(buffer_.width()), v * float(buffer_.height()));
}

void PaintCanvas::fitToCamera() {
    Camera* cam = viewCamera();
    if (!cam) {
        Log::warning("PaintCanvas on '" + gameObject().path() + "': no camera to fit the full-screen quad to");
        return;
    }
    Transform& c = cam->transform();
    Transform& t = transform();
    t.setPosition(c.position() + c.rotation() * glm::vec3(0.f, 0.f, quadDistance));
    t.setRotation(c.rotation());
    glm::vec3 parentScale = t.parent() ? t.parent()->lossyScale() : glm::vec3(1.f);
    // Cancels the parent's scale so quadSize stays in world units: under a parent scaled by 2 the
    // local scale becomes 0.5.
    t.setLocalScale(glm::vec3(1.f) / parentScale);
    // Half extents of 8 × 4.5 give a quad of 16 × 9. Update does not refit, so a camera that moves
    // or zooms later needs another call.
    quadSize = 2.f * cam->halfExtentsAt(quadDistance);
    placeSurface();
}

void PaintCanvas::press(glm::vec2 screen) {
    // A press on a button, or on any other object that takes the pointer, is not paint.
    if (SceneObject* held = engine().get<Input>().pressedObject())
        if (held != &gameObject() && !held->transform().isChildOf(transform())) return;
    bool inside = false;
    auto at = screenToPixel(screen, &inside);
    if (!at || !inside) return;
    switch (tool) {
        case PaintTool::Fill:
            fillAt(int(std::floor(at->x)), int(std::floor(at->y)));
            break;
        case PaintTool::Brush:
            buffer_.beginStroke(*at, brushSize, Pixel::from(brushColor), softEdge);
            break;
        case PaintTool::Eraser:
            // Uses the background the buffer was last reset with, so a later change to clearColor
            // does not affect the eraser until the next reset.
            buffer_.beginStroke(*at, brushSize, buffer_.background(), softEdge);
            break;
    }
}

void PaintCanvas::Update() {
    if (!setUp_) return;
    // Catches a mask written directly to maskImage, before any input is applied to the old canvas.
    if (maskImage != applied_) applyMask();
    if (undoLimit != buffer_.undoLimit()) buffer_.setUndoLimit(undoLimit);
    if (panZoom_ || Input::touchCount() > 1) {
        buffer_.endStroke();
        return;
    }
    glm::vec2 pointer = Input::mousePosition();
    if (Input::getMouseButtonDown(0)) {
        press(pointer);
        return;
    }
    if (!buffer_.stroking()) return;
    // The inside flag is not asked for, so samples off the quad still extend the stroke. A sample
    // that misses the plane is skipped and the stroke stays open.
    if (auto at = screenToPixel(pointer)) buffer_.strokeTo(*at);
    // Comes after strokeTo so the stroke reaches the point of release.
    if (!Input::getMouseButton(0)) buffer_.endStroke();
}

void PaintCanvas::OnDisable() {
    buffer_.endStroke();
    keepNow();
}

void PaintCanvas::OnApplicationQuit() { keepNow(); }

void PaintCanvas::OnApplicationPause(bool paused) {
    if (paused) keepNow();
}

// The picture is kept while the buffer is still intact, then both textures leave the store. The
// surface may already be going down with its parent, hence the isDestroying check.
void PaintCanvas::OnDestroy() {
    keepNow();
    if (auto* store = engine().find<TextureStore>()) {
        if (textureId_) store->remove(textureId_);
        if (lineTextureId_) store->remove(lineTextureId_);
    }
    textureId_ = lineTextureId_ = 0;
    if (SceneObject* s = surface_.get(); s && !s->isDestroying()) engine().destroy(s);
}

}  // namespace platform
