/*
 * Turns queued pointer events into per-frame touch and mouse state, and routes the primary
 * finger's press and release to UI buttons or scene colliders. Back ends add events at any time;
 * input() takes them once a frame, applies them in order, then rebuilds the touch list that the
 * static queries read. A press remembers its target, either UI or collider, and the release is
 * judged against that target rather than against whatever lies under the pointer by then. Handlers
 * run in the middle of this work and may change the scene, so targets are kept in Ref handles and
 * tested again between calls.
 */
#include "platform/input/Input.h"

#include "platform/device/Device.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Physics3D.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <limits>

namespace platform {

namespace {
// Null when no engine is current; the static queries then return neutral values instead of
// failing.
Input* live() {
    Engine* e = Engine::current();
    return e ? &e->get<Input>() : nullptr;
}
}  // namespace

// The UI system places the canvases before input routes against them.
Input::Input(Engine& engine) : System(engine) { engine.get<UiSystem>(); }

Input::~Input() = default;

// ---- injection ---------------------------------------------------------------------------

void Input::pointerDown(int fingerId, glm::vec2 screen) { queue_.push_back({Event::Down, fingerId, screen}); }
// The last field clears routed, so apply lists this finger as a touch but never makes it primary.
void Input::gestureDown(int fingerId, glm::vec2 screen) { queue_.push_back({Event::Down, fingerId, screen, false}); }
void Input::pointerMove(int fingerId, glm::vec2 screen) { queue_.push_back({Event::Move, fingerId, screen}); }
void Input::pointerUp(int fingerId, glm::vec2 screen) { queue_.push_back({Event::Up, fingerId, screen}); }
// A flag and not a count: several presses before the next frame are seen as one.
void Input::pressBack() { backQueued_ = true; }
// Takes effect at once, unlike pointer events, which wait for the next input phase.
void Input::setFireHeld(bool held) { fireHeld_ = held; }

// ---- the frame ---------------------------------------------------------------------------

Input::Finger* Input::finger(int id) {
    // The pointer leads into fingers_, so adding or erasing a finger invalidates it.
    for (Finger& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

bool Input::ignored(int id) const { return std::find(ignored_.begin(), ignored_.end(), id) != ignored_.end(); }

bool Input::effectiveMultiTouch() const {
    if (auto* device = engine().find<Device>()) return device->multiTouchEnabled();
    return multiTouch_;
}

void Input::input() {
    mouseDown_ = mouseUp_ = false;
    backDown_ = backQueued_;
    backQueued_ = false;
    // A lifted finger stays for the frame that reports Ended and is dropped here at the start of
    // the next one.
    std::erase_if(fingers_, [](const Finger& f) { return f.ended; });
    for (Finger& f : fingers_) {
        f.began = false;
        // Taken before the events are applied, so the delta covers all movement in this frame,
        // however many Move events it came in.
        f.lastFramePos = f.pos;
    }

    std::vector<Event> pending;
    // Emptying the queue first means events that a handler injects while these are applied wait
    // for the next frame.
    pending.swap(queue_);
    for (size_t i = 0; i < pending.size(); ++i) {
        const Event& e = pending[i];
        Finger* f = finger(e.finger);
        // A finger changes phase once a frame: the rest of the queue waits for the next frame.
        if (f && ((e.kind == Event::Up && f->began) || (e.kind == Event::Down && f->ended))) {
            // Down, Up, Down of one finger in a single batch takes three frames: Began, then
            // Ended, then Began again. The events held back go ahead of those queued meanwhile,
            // and other fingers' later events wait too, so the overall order is kept.
            std::vector<Event> rest(pending.begin() + static_cast<std::ptrdiff_t>(i), pending.end());
            rest.insert(rest.end(), queue_.begin(), queue_.end());
            queue_.swap(rest);
            break;
        }
        apply(e);
    }

    touches_.clear();
    float dt = engine().time().unscaledDeltaTime;
    for (Finger& f : fingers_) {
        // Began and Ended are left as apply set them, even if the finger also moved. The
        // comparison is exact, so the smallest change counts as Moved.
        if (!f.began && !f.ended) f.phase = f.pos != f.lastFramePos ? TouchPhase::Moved : TouchPhase::Stationary;
        touches_.push_back({f.id, f.pos, f.pos - f.lastFramePos, f.phase, dt, 1});
    }

    // Held on a collider: a drag call every frame after the press frame.
    if (mouseHeld_ && pressedObject_ && pressFrame_ != engine().frame()) {
        sendToAll(*pressedObject_, &Component::OnMouseDrag);
        engine().get<UiSystem>().invalidate();
    }
}

void Input::apply(const Event& e) {
    Finger* f = finger(e.finger);
    switch (e.kind) {
        case Event::Down: {
            // A second Down for a finger already held changes nothing, and an ignored finger stays
            // ignored until its Up arrives.
            if (f || ignored(e.finger)) return;
            bool anyDown = std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& x) { return !x.ended; });
            if (anyDown && !effectiveMultiTouch()) {
                ignored_.push_back(e.finger);
                return;
            }
            fingers_.push_back({e.finger, e.pos, e.pos, TouchPhase::Began, true, false});
            // Fingers already down are never promoted: once the primary lifts, the next routed
            // Down takes the role, even while others are still held.
            if (primary_ < 0 && e.routed) {
                primary_ = e.finger;
                mouse_ = e.pos;
                mouseHeld_ = mouseDown_ = true;
                pressPrimary(e.pos);
            }
            return;
        }
        case Event::Move:
            if (!f || f->ended) return;
            f->pos = e.pos;
            if (e.finger == primary_) mouse_ = e.pos;
            return;
        case Event::Up:
            if (!f || f->ended) {
                // Lifting an ignored finger lets its next Down count again.
                std::erase(ignored_, e.finger);
                return;
            }
            f->pos = e.pos;
            f->phase = TouchPhase::Ended;
            f->ended = true;
            if (e.finger == primary_) {
                mouse_ = e.pos;
                mouseHeld_ = false;
                mouseUp_ = true;
                // The pointer state is settled before the release is routed, so handlers that
                // query the mouse already see it up, and the primary slot is free.
                primary_ = -1;
                releasePrimary(e.pos);
            }
            return;
    }
}

void Input::sendToAll(SceneObject& object, void (Component::*fn)()) {
    // The handle is tested before each step, so the walk stops once it goes null.
    Ref<SceneObject> keep(&object);
    // Index loop: a handler may add components.
    for (size_t i = 0; keep && i < object.components().size(); ++i) {
        Component* c = object.components()[i].get();
        // Checked for each component in turn, because an earlier handler may have disabled a later
        // one or deactivated the object.
        if (!c->enabled() || c->isDestroying() || !object.activeInHierarchy()) continue;
        (c->*fn)();
    }
}

void Input::pressPrimary(glm::vec2 screen) {
    UiSystem& ui = engine().get<UiSystem>();
    if (Graphic* g = ui.raycast(screen)) {
        // Set for a graphic without a button too: it still blocks the colliders behind it, and the
        // release then does nothing.
        uiPressed_ = true;
        pressedGraphic_ = g;
        pressedButton_ = UiSystem::buttonFor(*g);
        return;
    }
    if (SceneObject* o = colliderTargetAt(screen)) {
        pressedObject_ = o;
        // input() compares this with the current frame so that OnMouseDrag starts one frame after
        // OnMouseDown.
        pressFrame_ = engine().frame();
        sendToAll(*o, &Component::OnMouseDown);
        ui.invalidate();
    }
}

int Input::addPressObserver(PressObserver observer) {
    // Ids start at 1 and count up without reuse, so removing an old id can't hit a newer observer.
    int id = nextObserverId_++;
    pressObservers_.emplace_back(id, std::move(observer));
    return id;
}

void Input::pressButton(Button& button) {
    // A copy: an observer may add or remove observers.
    auto observers = pressObservers_;
    // The copy is what gets called, so an observer removed during this round is still told, and
    // one added is told from the next press on.
    for (auto& [id, fn] : observers) fn(button);
    button.click();
}

void Input::removePressObserver(int id) {
    std::erase_if(pressObservers_, [id](const auto& p) { return p.first == id; });
}

void Input::releasePrimary(glm::vec2 screen) {
    UiSystem& ui = engine().get<UiSystem>();
    if (uiPressed_) {
        // Taken out before the members are cleared. A null here means that the press hit no button
        // or that its handle no longer refers to one.
        Button* pressed = pressedButton_.get();
        uiPressed_ = false;
        pressedGraphic_.reset();
        pressedButton_.reset();
        if (!pressed) return;
        Graphic* g = ui.raycast(screen);
        // The button is compared, not the graphic: pressing a button's label and releasing on its
        // background still clicks if both resolve to the same button.
        if (g && UiSystem::buttonFor(*g) == pressed && pressed->isInteractable()) {
            pressButton(*pressed);
            ui.invalidate();
        }
        return;
    }
    // Moved to a local and cleared first, so pressedObject() is already null while the release
    // handlers run.
    Ref<SceneObject> held = pressedObject_;
    pressedObject_.reset();
    if (!held) return;
    sendToAll(*held, &Component::OnMouseUp);
    // The handle is tested again because OnMouseUp may have ended the object. The collider is
    // looked up at the release point, so sliding off and lifting elsewhere gives OnMouseUp alone.
    if (held && colliderTargetAt(screen) == held.get()) sendToAll(*held, &Component::OnMouseUpAsButton);
    ui.invalidate();
}

SceneObject* Input::colliderTargetAt(glm::vec2 screen) {
    Camera* cam = Camera::main();
    if (!cam) {
        auto all = Camera::allCameras();
        if (all.empty()) return nullptr;
        // With no main camera, the last one listed stands in.
        cam = all.back();
    }
    Ray ray = cam->screenPointToRay(screen);
    glm::vec3 fwd = cam->transform().rotation() * glm::vec3(0, 0, 1);
    auto* rs = engine().find<RenderSystem>();
    int defaultLayer = rs ? rs->sortingLayerIndex("Default") : 0;

    // 2D candidates: colliders, and toolkit buttons without a collider by their sprite.
    struct Candidate {
        SceneObject* object;
        int layer, order;
        float distance;
    };
    auto rank = [&](SceneObject& o) {
        auto* r = o.getComponent<Renderer>();
        // Distance is measured to the object's position along the camera's forward axis, not to
        // the point hit. It is negative for an object behind the ray's origin.
        Candidate c{&o, defaultLayer, 0, glm::dot(o.transform().position() - ray.origin, fwd)};
        if (r) {
            c.layer = rs ? rs->sortingLayerIndex(r->sortingLayerName) : 0;
            c.order = r->sortingOrder;
        }
        return c;
    };
    // Where the ray meets the plane z = 0, the plane 2D content lies in (any z for orthographic).
    glm::vec2 point(ray.origin);
    // Solves origin.z + t * direction.z = 0 for t: an origin at z = -10 with direction z = 1 gives
    // t = 10. A ray nearly parallel to the plane would divide by almost zero, so it keeps the
    // origin's x and y.
    if (!cam->orthographic && std::abs(ray.direction.z) > 1e-6f)
        point = glm::vec2(ray.point(-ray.origin.z / ray.direction.z));

    std::vector<Candidate> flat;
    if (auto* p2 = engine().find<Physics2D>())
        for (Collider2D* c : p2->overlapPointAll(point)) flat.push_back(rank(c->gameObject()));
    if (auto* ui = engine().find<UiSystem>()) {
        for (ToolkitButton* tb : ui->toolkitButtons()) {
            SceneObject& o = tb->gameObject();
            // A button with a collider is left to the physics lookups, so its sprite bounds don't
            // also count.
            if (!tb->isActiveAndEnabled() || o.getComponent<Collider2D>() || o.getComponent<Collider>()) continue;
            auto* r = o.getComponent<Renderer>();
            if (!r || !r->isActiveAndEnabled()) continue;
            Bounds b = r->bounds();
            glm::vec3 lo = b.min(), hi = b.max();
            if (point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y) flat.push_back(rank(o));
        }
    }
    const Candidate* best2 = nullptr;
    for (const Candidate& c : flat) {
        if (c.distance < 0.f) continue;
        // Layer outweighs order, and order outweighs distance: layer 1, order 0 beats layer 0,
        // order 50. In a full tie the candidate found first stays.
        if (!best2 || c.layer > best2->layer || (c.layer == best2->layer && c.order > best2->order) ||
            (c.layer == best2->layer && c.order == best2->order && c.distance < best2->distance))
            best2 = &c;
    }

    SceneObject* best3 = nullptr;
    float best3Distance = std::numeric_limits<float>::infinity();
    if (auto* p3 = engine().find<Physics3D>()) {
        auto hits = p3->raycastHits(ray.origin, ray.direction, cam->farClipPlane - cam->nearClipPlane);
        if (!hits.empty()) {
            best3 = &hits.front().collider->gameObject();
            best3Distance = hits.front().distance;
        }
    }
    // Layer and order have no say against a 3D hit, only distance does, and an equal distance goes
    // to the 2D object.
    if (best2 && (!best3 || best2->distance <= best3Distance)) return best2->object;
    return best3;
}

// ---- queries -----------------------------------------------------------------------------

int Input::touchCount() {
    Input* in = live();
    return in ? static_cast<int>(in->touches_.size()) : 0;
}

Touch Input::getTouch(int index) {
    Input* in = live();
    // An index out of range gives a default Touch, whose finger id 0 and phase Began look like a
    // real one, so callers should stay below touchCount().
    if (!in || index < 0 || index >= static_cast<int>(in->touches_.size())) return {};
    return in->touches_[static_cast<size_t>(index)];
}

glm::vec2 Input::mousePosition() {
    Input* in = live();
    return in ? in->mouse_ : glm::vec2(0.f);
}

bool Input::getMouseButton(int button) {
    Input* in = live();
    // Only button 0 exists, since the mouse is the primary finger.
    return in && button == 0 && in->mouseHeld_;
}
bool Input::getMouseButtonDown(int button) {
    Input* in = live();
    return in && button == 0 && in->mouseDown_;
}
bool Input::getMouseButtonUp(int button) {
    Input* in = live();
    return in && button == 0 && in->mouseUp_;
}

bool Input::backKeyDown() {
    Input* in = live();
    return in && in->backDown_;
}

bool Input::getButton(std::string_view name) {
    Input* in = live();
    return in && name == "Fire1" && (in->mouseHeld_ || in->fireHeld_);
}

float Input::getAxis(std::string_view name) { return getButton(name) ? 1.f : 0.f; }

bool Input::multiTouchEnabled() {
    Input* in = live();
    // Reads as on when no engine is live, matching the default of multiTouch_.
    return !in || in->effectiveMultiTouch();
}

void Input::setMultiTouchEnabled(bool on) {
    Input* in = live();
    if (!in) return;
    in->multiTouch_ = on;
    // Both copies are written, because effectiveMultiTouch reads the device's whenever one is
    // running and falls back to Input's own.
    if (auto* device = in->engine().find<Device>()) device->setMultiTouchEnabled(on);
}

// ---- runner helpers ----------------------------------------------------------------------

std::optional<glm::vec2> Input::screenPointOf(SceneObject& object) {
    if (!object.activeInHierarchy()) return std::nullopt;
    UiSystem& ui = engine().get<UiSystem>();
    // A RectTransform outside any canvas has no place on screen through the UI, so it goes on to
    // the camera path below.
    if (auto* rt = object.getComponent<RectTransform>(); rt && rt->canvas()) {
        ui.refreshCanvases();
        return ui.screenCenterOf(*rt);
    }
    Camera* cam = Camera::main();
    if (!cam) {
        auto all = Camera::allCameras();
        if (all.empty()) return std::nullopt;
        cam = all.back();
    }
    glm::vec3 center = object.transform().position();
    if (auto* r = object.getComponent<Renderer>())
        center = r->bounds().center;
    else if (auto* c2 = object.getComponent<Collider2D>())
        center = glm::vec3(c2->worldCenter(), center.z);
    else if (auto* box = object.getComponent<BoxCollider>())
        center = object.transform().transformPoint(box->center);
    glm::vec3 p = cam->worldToScreenPoint(center);
    // A negative depth means the point lies behind the camera, where its x and y would mislead.
    if (p.z < 0.f) return std::nullopt;
    return glm::vec2(p);
}

SceneObject* Input::uiTargetAt(glm::vec2 screen) {
    UiSystem& ui = engine().get<UiSystem>();
    // Canvases are refreshed before the raycast, so the answer doesn't rest on the frame's input
    // phase having run.
    ui.refreshCanvases();
    ui.invalidate();
    Graphic* g = ui.raycast(screen);
    return g ? &g->gameObject() : nullptr;
}

SceneObject* Input::pressedObject() const {
    // A UI press is answered here even when its graphic is gone, giving null rather than a
    // collider's object.
    if (uiPressed_) return pressedGraphic_ ? &pressedGraphic_->gameObject() : nullptr;
    return pressedObject_.get();
}

}  // namespace platform
