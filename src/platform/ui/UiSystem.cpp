/*
 * Places canvases, finds the topmost graphic under a screen point and turns UI graphics into draw
 * commands. Hit testing and drawing both start from sortedRootCanvases() and walk each hierarchy
 * parent first, so what is drawn last is hit first. Hit tests use a cache of screen-space quads
 * sorted into a grid, checked again on the first raycast after beginFrame() or input(). The
 * generation counter guards the cache's raw pointers: a change of generation forces a rebuild
 * before any of them is followed.
 */
#include "platform/ui/UiSystem.h"

#include "platform/render/DrawList.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <limits>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <cstring>
#include <typeinfo>

namespace platform {

namespace {
// The screen is cut into 32 by 18 cells: at 1920 by 1080 each is 60 by 60 pixels.
constexpr int kCols = 32;
constexpr int kRows = 18;

// Bit patterns, not float compares: this runs over every element every frame, and the bits of
// the four vectors fold into one test without branches.
uint64_t bitsOf(const glm::vec2& v) {
    // The two floats of a vec2 fill the 64 bits exactly. Comparing bits makes 0 and -0 differ,
    // which costs a needless rebuild at worst, and an unchanged NaN equal to itself.
    uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}
bool sameRect(const RectTransform& rt, const glm::vec2 (&snap)[4]) {
    return ((bitsOf(rt.sizeDelta) ^ bitsOf(snap[0])) | (bitsOf(rt.pivot) ^ bitsOf(snap[1])) |
            (bitsOf(rt.anchorMin) ^ bitsOf(snap[2])) | (bitsOf(rt.anchorMax) ^ bitsOf(snap[3]))) == 0;
}

// Mixes the child count with the child pointers in sibling order, so that reordering counts as a
// change as well as adding or removing. The pointers serve as numbers and are not followed.
uint64_t childHash(const Transform& t) {
    uint64_t h = t.children().size();
    for (Transform* c : t.children()) h = h * 1099511628211ull ^ reinterpret_cast<uintptr_t>(c);
    return h;
}

// The sign tells on which side of the line from a to b the point lies. For a (0,0), b (2,0) and p
// (1,1) it is 2; for p (1,-1) it is -2, and on the line it is 0.
float cross(glm::vec2 a, glm::vec2 b, glm::vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }
}  // namespace

// What the hit test was built from, kept to tell cheaply whether it still holds.
struct UiSystem::Cache {
    // Holds what affects the order or projection of a root canvas. The defaulted comparison covers
    // each member, so a new input to either has to be added here and in snapOf().
    struct CanvasSnap {
        Canvas* canvas;
        RenderMode mode;
        int order;
        std::string layer;
        Camera* camera;
        uint64_t cameraVersion;
        bool orthographic;
        float size, fov, aspect, plane;
        int width, height;
        bool operator==(const CanvasSnap&) const = default;
    };
    // One entry per object visited, with or without a RectTransform, because moving or reparenting
    // a plain object also moves the elements below it.
    struct Node {
        Transform* t;
        uint64_t version;
        RectTransform* rt;
        // sizeDelta, pivot, anchorMin, anchorMax
        glm::vec2 rect[4];
        uint64_t children;
    };
    // Graphics that do not take the pointer are listed too, so that switching raycastTarget on is
    // noticed.
    struct GraphicSnap {
        Graphic* g;
        bool raycast;
    };
    struct Hit {
        Graphic* g;
        glm::vec2 quad[4];
        glm::vec2 lo, hi;
        bool axisAligned;
        bool contains(glm::vec2 p) const {
            // The bounding box rejects most misses cheaply and settles the answer for axis-aligned
            // quads. Only other quads need the four edge tests, and points on an edge count as
            // inside.
            if (p.x < lo.x || p.x > hi.x || p.y < lo.y || p.y > hi.y) return false;
            if (axisAligned) return true;
            // Either winding: a mirrored element turns the quad around.
            float s0 = cross(quad[0], quad[1], p), s1 = cross(quad[1], quad[2], p);
            float s2 = cross(quad[2], quad[3], p), s3 = cross(quad[3], quad[0], p);
            return (s0 >= 0 && s1 >= 0 && s2 >= 0 && s3 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0 && s3 <= 0);
        }
    };

    // What each component type is to the walk; a handful of types, looked up by identity, is far
    // cheaper than a dynamic_cast of every component of every element.
    enum Kind : uint8_t { Other, IsRect, IsGraphic };
    std::vector<std::pair<const std::type_info*, Kind>> kinds;
    Kind kindOf(Component& c) {
        const std::type_info* type = &typeid(c);
        for (auto& [t, k] : kinds)
            if (t == type) return k;
        // Reached once per component type; later lookups only compare type_info addresses.
        Kind k = dynamic_cast<RectTransform*>(&c) ? IsRect : dynamic_cast<Graphic*>(&c) ? IsGraphic : Other;
        kinds.emplace_back(type, k);
        return k;
    }

    uint64_t generation = 0;
    // The engine's change epoch the cache was last checked against: while it holds, no
    // transform, hierarchy or flag changed, and only plain fields need comparing.
    uint64_t epoch = 0;
    bool built = false;
    std::vector<CanvasSnap> canvases;
    std::vector<Node> nodes;
    std::vector<GraphicSnap> graphics;
    std::vector<Hit> hits;
    // Hits bucketed by screen cell, each bucket in drawing order.
    int width = 0, height = 0;
    // The items of cell i are cellItems[cellStart[i]] up to, but not including,
    // cellItems[cellStart[i + 1]]. The values are indices into hits.
    std::vector<uint32_t> cellStart;
    std::vector<uint32_t> cellItems;
};

UiSystem::UiSystem(Engine& engine) : System(engine), cache_(std::make_unique<Cache>()) {
    contributor_ = engine.get<RenderSystem>().addContributor([this](DrawList& list) { contribute(list); });
}

UiSystem::~UiSystem() {
    // Systems go in reverse order of phase order, so the render system may be gone already.
    if (auto* rs = engine().find<RenderSystem>()) rs->removeContributor(contributor_);
}

void UiSystem::add(Canvas& c) {
    // Adding a canvas twice keeps one entry. The generation rises either way, so the next raycast
    // rebuilds.
    if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
    ++generation_;
}
void UiSystem::remove(Canvas& c) {
    std::erase(canvases_, &c);
    ++generation_;
}
// Toolkit buttons are no part of the hit-test cache, so their list changes without touching the
// generation.
void UiSystem::add(ToolkitButton& b) {
    if (std::find(toolkitButtons_.begin(), toolkitButtons_.end(), &b) == toolkitButtons_.end())
        toolkitButtons_.push_back(&b);
}
void UiSystem::remove(ToolkitButton& b) { std::erase(toolkitButtons_, &b); }

// The cache holds raw pointers to transforms and components, so a destroyed object must invalidate
// it before the next check would follow them.
void UiSystem::objectDestroyed(SceneObject&) { ++generation_; }

void UiSystem::componentDestroyed(Component& c) {
    if (auto* canvas = dynamic_cast<Canvas*>(&c)) remove(*canvas);
    if (auto* tb = dynamic_cast<ToolkitButton*>(&c)) remove(*tb);
    if (dynamic_cast<Graphic*>(&c) || dynamic_cast<RectTransform*>(&c)) ++generation_;
}

std::vector<Canvas*> UiSystem::sortedRootCanvases() const {
    // A camera that clears the screen paints over every camera drawn before it, and with them
    // their camera canvases: those are neither drawn nor touched (a scene under a mini game).
    float cover = -std::numeric_limits<float>::infinity();
    for (Camera* cam : Camera::allCameras())
        if (cam->clearFlags == CameraClearFlags::SolidColor || cam->clearFlags == CameraClearFlags::Skybox)
            cover = std::max(cover, cam->depth);
    std::vector<Canvas*> roots;
    for (Canvas* c : canvases_) {
        if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        // The comparison is strict, so a clearing camera keeps its own canvases. With clearing
        // cameras at depths 0 and 5, canvases seen through the first are dropped and those of the
        // second stay. With no clearing camera the cover is minus infinity and nothing is dropped.
        if (c->renderMode == RenderMode::ScreenSpaceCamera)
            if (Camera* cam = c->eventCamera(); cam && cam->depth < cover) continue;
        roots.push_back(c);
    }
    auto* rs = engine().find<RenderSystem>();
    // Canvases seen through a camera go with that camera's depth; overlay canvases lie over all
    // of them, whatever their sorting order. Then sorting layer and order.
    struct Key {
        bool overlay;
        float depth;
        int layer, order;
        auto operator<=>(const Key&) const = default;
    };
    // Members compare in the order declared, and false sorts before true, so canvases without a
    // camera come last, on top. The stable sort leaves full ties in the order the canvases were
    // added.
    auto key = [rs](Canvas* c) {
        Camera* cam = c->eventCamera();
        return Key{cam == nullptr, cam ? cam->depth : 0.f, rs ? rs->sortingLayerIndex(c->sortingLayerName) : 0,
                   c->sortingOrder};
    };
    std::stable_sort(roots.begin(), roots.end(), [&](Canvas* a, Canvas* b) { return key(a) < key(b); });
    return roots;
}

void UiSystem::refreshCanvases() {
    // Placing writes only transforms and plain fields and calls no game code, so the list
    // cannot change under the loop.
    const bool onlyMoves = engine().movedSince(placedEpoch_, [](const SceneObject&) {});
    for (Canvas* c : canvases_) {
        if (!c->isActiveAndEnabled()) continue;
        // The saved RectTransform pointer spares a component lookup, and is used only while
        // movedSince() answers true. Otherwise the canvas is refreshed and the component is looked
        // up again.
        if (onlyMoves && c->placed_ && c->placement_ == c->placementNow(c->placement_.rect)) continue;
        c->refresh();
        c->placement_ = c->placementNow(c->getComponent<RectTransform>());
        c->placed_ = true;
    }
    // Read after the loop, so that transform writes made by the placing itself do not count as
    // changes next time.
    placedEpoch_ = engine().changeEpoch();
}

void UiSystem::beginFrame() {
    refreshCanvases();
    // Clearing the flag makes the next raycast compare the cache with the scene once; further
    // raycasts then skip the comparison while the generation holds.
    checked_ = false;
}
void UiSystem::input() {
    refreshCanvases();
    checked_ = false;
}
void UiSystem::lateFrame() { refreshCanvases(); }

std::array<glm::vec2, 4> UiSystem::screenCorners(const RectTransform& rt) {
    auto world = rt.worldCorners();
    std::array<glm::vec2, 4> out;
    Canvas* canvas = rt.canvas();
    // Nested canvases project through their root canvas's camera. An element under no canvas uses
    // the main camera, and without a camera the world x and y are taken as screen pixels.
    Camera* cam = canvas ? canvas->rootCanvas()->eventCamera() : Camera::main();
    for (int i = 0; i < 4; ++i) out[i] = cam ? glm::vec2(cam->worldToScreenPoint(world[i])) : glm::vec2(world[i]);
    return out;
}

glm::vec2 UiSystem::screenCenterOf(const RectTransform& rt) {
    auto q = screenCorners(rt);
    // This is the mean of the projected corners, not the pivot, so an off-centre pivot does not
    // shift it.
    return (q[0] + q[1] + q[2] + q[3]) * 0.25f;
}

Button* UiSystem::buttonFor(Graphic& graphic) {
    // The search starts at the graphic's own object, so the nearest button wins. Null means there
    // is none up to the root.
    for (Transform* t = &graphic.transform(); t; t = t->parent())
        if (auto* b = t->gameObject().getComponent<Button>()) return b;
    return nullptr;
}

namespace {
UiSystem::Cache::CanvasSnap snapOf(Canvas* c) {
    // Without a camera its values are fixed at zero or false, so two snapshots of an unchanged
    // canvas compare equal. The initialisers follow the member order of CanvasSnap.
    Camera* cam = c->eventCamera();
    return {c,
            c->renderMode,
            c->sortingOrder,
            c->sortingLayerName,
            cam,
            cam ? cam->transform().version() : 0,
            cam ? cam->orthographic : false,
            cam ? cam->orthographicSize : 0.f,
            cam ? cam->fieldOfView : 0.f,
            cam ? cam->aspect() : 0.f,
            c->planeDistance,
            Screen::width(),
            Screen::height()};
}

// World matrices are carried down the walk rather than recomputed from the root per element.
void walk(UiSystem::Cache& cache, Transform& t, Camera* cam, const glm::mat4& parentWorld) {
    SceneObject& o = t.gameObject();
    // Returning here leaves out the whole subtree, not just this object.
    if (!o.activeSelf() || o.isDestroying()) return;
    RectTransform* rt = nullptr;
    // Up to four enabled graphics of one object are taken, in component order; this avoids an
    // allocation per element.
    Graphic* graphics[4];
    size_t found = 0;
    for (auto& comp : o.components()) {
        auto kind = cache.kindOf(*comp);
        if (kind == UiSystem::Cache::IsRect && !rt) rt = static_cast<RectTransform*>(comp.get());
        if (kind != UiSystem::Cache::IsGraphic) continue;
        auto* g = static_cast<Graphic*>(comp.get());
        if (g->enabled() && !g->isDestroying() && found < 4) graphics[found++] = g;
    }
    // Scale applies first, then rotation, then translation, and the parent's matrix last.
    const glm::mat4 m = parentWorld * glm::translate(glm::mat4(1.f), t.localPosition()) *
                        glm::mat4_cast(t.localRotation()) * glm::scale(glm::mat4(1.f), t.localScale());
    UiSystem::Cache::Node node{&t, t.version(), rt, {}, childHash(t)};
    if (rt) {
        node.rect[0] = rt->sizeDelta;
        node.rect[1] = rt->pivot;
        node.rect[2] = rt->anchorMin;
        node.rect[3] = rt->anchorMax;
    }
    cache.nodes.push_back(node);
    for (size_t gi = 0; gi < found; ++gi) {
        Graphic* g = graphics[gi];
        cache.graphics.push_back({g, g->raycastTarget});
        // This comes after the graphic is recorded: an element that cannot be hit still has its
        // flag watched.
        if (!g->raycastTarget || !rt) continue;
        Rect r = rt->rect();
        // The corners run around the perimeter. Both the edge tests and the axis-aligned check
        // need neighbours to be adjacent in the array.
        const glm::vec2 local[4] = {
            {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
        glm::vec3 world[4];
        for (int i = 0; i < 4; ++i) world[i] = glm::vec3(m * glm::vec4(local[i], 0.f, 1.f));
        UiSystem::Cache::Hit hit{};
        hit.g = g;
        hit.lo = glm::vec2(INFINITY);
        hit.hi = glm::vec2(-INFINITY);
        for (int i = 0; i < 4; ++i) {
            hit.quad[i] = cam ? glm::vec2(cam->worldToScreenPoint(world[i])) : glm::vec2(world[i]);
            hit.lo = glm::min(hit.lo, hit.quad[i]);
            hit.hi = glm::max(hit.hi, hit.quad[i]);
        }
        auto same = [](float a, float b) { return std::abs(a - b) <= 1e-3f; };
        // The first case is an upright rectangle, the second one turned by a quarter. In either
        // the bounding box is the quad itself, to within a thousandth of a pixel.
        hit.axisAligned = (same(hit.quad[0].x, hit.quad[1].x) && same(hit.quad[1].y, hit.quad[2].y)) ||
                          (same(hit.quad[0].y, hit.quad[1].y) && same(hit.quad[1].x, hit.quad[2].x));
        cache.hits.push_back(hit);
    }
    // Children follow their parent in sibling order, so a later hit lies on top of an earlier one.
    for (Transform* child : t.children()) walk(cache, *child, cam, m);
}
}  // namespace

void UiSystem::ensureCache() {
    Cache& c = *cache_;
    if (checked_ && c.built && c.generation == generation_) return;
    checked_ = true;

    auto roots = sortedRootCanvases();
    // The generation is tested first: if it differs, none of the loops below runs and no stale
    // pointer is followed.
    bool valid = c.built && c.generation == generation_ && roots.size() == c.canvases.size();
    for (size_t i = 0; valid && i < roots.size(); ++i) valid = snapOf(roots[i]) == c.canvases[i];
    constexpr size_t kAhead = 12;
    // An unchanged epoch means versions and children need no test, so this loop reads only the
    // RectTransforms.
    const bool quiet = c.epoch == engine().changeEpoch();
    for (size_t i = 0; valid && quiet && i < c.nodes.size(); ++i) {
        if (i + kAhead < c.nodes.size()) __builtin_prefetch(c.nodes[i + kAhead].rt);
        const Cache::Node& n = c.nodes[i];
        if (n.rt) valid = sameRect(*n.rt, n.rect);
    }
    for (size_t i = 0; valid && !quiet && i < c.nodes.size(); ++i) {
        // Bound by memory latency: ask for the elements a few steps ahead.
        if (i + kAhead < c.nodes.size()) {
            __builtin_prefetch(c.nodes[i + kAhead].t);
            __builtin_prefetch(c.nodes[i + kAhead].rt);
        }
        const Cache::Node& n = c.nodes[i];
        valid = n.t->version() == n.version && childHash(*n.t) == n.children;
        if (valid && n.rt) valid = sameRect(*n.rt, n.rect);
    }
    for (size_t i = 0; valid && i < c.graphics.size(); ++i) {
        if (i + kAhead < c.graphics.size()) __builtin_prefetch(c.graphics[i + kAhead].g);
        valid = c.graphics[i].g->raycastTarget == c.graphics[i].raycast;
    }
    // Stored even when the cache proves valid, so the next check can take the quick path.
    c.epoch = engine().changeEpoch();
    if (valid) return;

    c.canvases.clear();
    c.nodes.clear();
    c.graphics.clear();
    c.hits.clear();
    for (Canvas* root : roots) {
        c.canvases.push_back(snapOf(root));
        // The walk starts at the root canvas, so the transforms above it enter through this
        // matrix.
        Transform* above = root->transform().parent();
        walk(c, root->transform(), root->eventCamera(), above ? above->localToWorldMatrix() : glm::mat4(1.f));
    }
    c.generation = generation_;
    c.built = true;

    c.width = Screen::width();
    c.height = Screen::height();
    float cw = float(c.width) / kCols, ch = float(c.height) / kRows;
    // Gives the inclusive range of cells a hit's bounding box covers, or false if the box is
    // wholly off screen. With cells 60 wide, a box from x 50 to 130 covers columns 0 to 2.
    // Clamping keeps boxes that are partly off screen within the grid.
    auto cellRange = [&](const Cache::Hit& h, int& x0, int& y0, int& x1, int& y1) {
        x0 = std::clamp(int(std::floor(h.lo.x / cw)), 0, kCols - 1);
        x1 = std::clamp(int(std::floor(h.hi.x / cw)), 0, kCols - 1);
        y0 = std::clamp(int(std::floor(h.lo.y / ch)), 0, kRows - 1);
        y1 = std::clamp(int(std::floor(h.hi.y / ch)), 0, kRows - 1);
        return h.hi.x >= 0.f && h.hi.y >= 0.f && h.lo.x <= float(c.width) && h.lo.y <= float(c.height);
    };
    std::vector<uint32_t> counts(kCols * kRows + 1, 0);
    for (const Cache::Hit& h : c.hits) {
        int x0, y0, x1, y1;
        if (!cellRange(h, x0, y0, x1, y1)) continue;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) ++counts[size_t(y * kCols + x)];
    }
    c.cellStart.assign(kCols * kRows + 1, 0);
    // Running totals turn counts into start offsets: counts 2, 0, 3 give starts 0, 2, 2, 5. The
    // extra last entry holds the total and closes the last cell.
    for (size_t i = 0; i < size_t(kCols * kRows); ++i) c.cellStart[i + 1] = c.cellStart[i] + counts[i];
    c.cellItems.assign(c.cellStart.back(), 0);
    // A write position per cell, starting at the cell's offset. Hits are added in ascending index,
    // which keeps each cell in drawing order.
    std::vector<uint32_t> fill(c.cellStart.begin(), c.cellStart.end() - 1);
    for (uint32_t i = 0; i < c.hits.size(); ++i) {
        int x0, y0, x1, y1;
        if (!cellRange(c.hits[i], x0, y0, x1, y1)) continue;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) c.cellItems[fill[size_t(y * kCols + x)]++] = i;
    }
}

Graphic* UiSystem::raycast(const glm::vec2& p) {
    ensureCache();
    const Cache& c = *cache_;
    if (p.x >= 0.f && p.y >= 0.f && p.x < float(c.width) && p.y < float(c.height)) {
        // The min guards against rounding that would put a point near the far edge one cell too
        // far.
        int cx = std::min(kCols - 1, int(p.x / (float(c.width) / kCols)));
        int cy = std::min(kRows - 1, int(p.y / (float(c.height) / kRows)));
        size_t cell = size_t(cy * kCols + cx);
        // Goes backwards, so the first hit containing the point is the topmost.
        for (uint32_t k = c.cellStart[cell + 1]; k > c.cellStart[cell]; --k) {
            const Cache::Hit& h = c.hits[c.cellItems[k - 1]];
            if (h.contains(p)) return h.g;
        }
        return nullptr;
    }
    // Points off screen have no cell, so the whole list is searched, again from the top down.
    for (size_t k = c.hits.size(); k > 0; --k)
        if (c.hits[k - 1].contains(p)) return c.hits[k - 1].g;
    return nullptr;
}

namespace {
void collect(Transform& t, const Canvas& root, std::vector<DrawCommand>& out, int layer) {
    SceneObject& o = t.gameObject();
    if (!o.activeSelf() || o.isDestroying()) return;
    auto* rt = o.getComponent<RectTransform>();
    for (auto& comp : o.components()) {
        auto* g = dynamic_cast<Graphic*>(comp.get());
        if (!g || !g->enabled()) continue;
        DrawCommand cmd;
        cmd.source = g;
        cmd.color = g->color;
        cmd.transform = t.localToWorldMatrix();
        // Without a RectTransform the command keeps its default rectangle.
        if (rt) {
            Rect r = rt->rect();
            cmd.rectMin = {r.xMin(), r.yMin()};
            cmd.rectMax = {r.xMax(), r.yMax()};
        }
        // Layer, order and distance come from the root canvas, so they are the same for all
        // elements under it.
        cmd.sortingLayer = layer;
        cmd.sortingOrder = root.sortingOrder;
        cmd.distance = root.planeDistance;
        if (auto* img = dynamic_cast<Image*>(g)) {
            cmd.kind = DrawKind::Image;
            cmd.sprite = img->sprite;
        } else if (dynamic_cast<RawImage*>(g)) {
            cmd.kind = DrawKind::RawImage;
        } else if (dynamic_cast<Text*>(g)) {
            cmd.kind = DrawKind::Text;
        } else {
            // Any other Graphic goes out as an image with no sprite set here, leaving its colour
            // and rectangle.
            cmd.kind = DrawKind::Image;
        }
        out.push_back(std::move(cmd));
    }
    for (Transform* child : t.children()) collect(*child, root, out, layer);
}
}  // namespace

void UiSystem::contribute(DrawList& list) {
    auto* rs = engine().find<RenderSystem>();
    for (Canvas* root : sortedRootCanvases()) {
        std::vector<DrawCommand> cmds;
        collect(root->transform(), *root, cmds, rs ? rs->sortingLayerIndex(root->sortingLayerName) : 0);
        Camera* cam = root->eventCamera();
        // With no camera the commands go to the overlay list once, outside the camera passes.
        if (!cam) {
            list.overlay.insert(list.overlay.end(), cmds.begin(), cmds.end());
            continue;
        }
        for (CameraPass& pass : list.passes) {
            // A camera canvas is drawn only in its own camera's pass, while a world-space canvas
            // goes into every pass.
            if (root->renderMode == RenderMode::ScreenSpaceCamera && pass.camera != cam) continue;
            if (root->renderMode == RenderMode::WorldSpace) {
                // Distance is measured along the camera's forward axis, local +z, and overwrites
                // planeDistance afresh for each pass. An unrotated camera at z -10 sees an element
                // at z 5 at distance 15, however far it lies to the side.
                glm::vec3 fwd = pass.camera->transform().rotation() * glm::vec3(0, 0, 1);
                for (auto& cmd : cmds)
                    cmd.distance = glm::dot(glm::vec3(cmd.transform[3]) - pass.camera->transform().position(), fwd);
            }
            pass.commands.insert(pass.commands.end(), cmds.begin(), cmds.end());
        }
    }
}

}  // namespace platform
