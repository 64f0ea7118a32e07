/*
 * Tracks the enabled cameras and renderers, tells objects when they enter or leave view, and turns
 * a frame into sorted draw commands. Both updateVisibility() and buildDrawList() first close the
 * holes left by removed renderers, then walk the same list. Contributors run after the renderers
 * and before the sort, so what they add to a camera's pass is sorted with the rest, while overlay
 * commands keep the order they were added in.
 */
#include "platform/render/RenderSystem.h"

#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/ToolkitSprite.h"

#include <algorithm>

namespace platform {

namespace {
template <class T>
void eraseOne(std::vector<T*>& v, T* p) {
    auto it = std::find(v.begin(), v.end(), p);
    if (it != v.end()) v.erase(it);
}
}  // namespace

// With layers Back, Default, Front, the name "Front" gives 2 and an unknown one gives 1, the place
// of "Default"; if "Default" is not listed either, the result is 0.
int RenderSystem::sortingLayerIndex(std::string_view name) const {
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i] == name) return static_cast<int>(i);
    auto def = std::find(layers_.begin(), layers_.end(), "Default");
    return def == layers_.end() ? 0 : static_cast<int>(def - layers_.begin());
}

void RenderSystem::add(Camera& c) {
    if (std::find(cameras_.begin(), cameras_.end(), &c) == cameras_.end()) cameras_.push_back(&c);
}
void RenderSystem::remove(Camera& c) { eraseOne(cameras_, &c); }
void RenderSystem::add(Renderer& r) {
    // A renderer that has a slot is already listed; adding it twice would draw it twice.
    if (r.renderSlot_ != Renderer::kNoSlot) return;
    r.renderSlot_ = renderers_.size();
    renderers_.push_back(&r);
}
void RenderSystem::remove(Renderer& r) {
    if (r.renderSlot_ == Renderer::kNoSlot) return;
    // Clearing the entry instead of erasing it leaves the other renderers' slots valid. Loops that
    // dereference the entries must call closeRendererHoles() first.
    renderers_[r.renderSlot_] = nullptr;
    r.renderSlot_ = Renderer::kNoSlot;
    ++rendererHoles_;
}

void RenderSystem::closeRendererHoles() {
    if (rendererHoles_ == 0) return;
    std::erase(renderers_, nullptr);
    // Erasing shifts the later entries: with slot 1 empty, the renderers in 2 and 3 move to 1 and
    // 2. A stale slot would make remove() clear some other renderer.
    for (size_t i = 0; i < renderers_.size(); ++i) renderers_[i]->renderSlot_ = i;
    rendererHoles_ = 0;
}

// Both remove() overloads do nothing for a component that is not listed, so one that was disabled
// before its destruction is fine here.
void RenderSystem::componentDestroyed(Component& c) {
    if (auto* cam = dynamic_cast<Camera*>(&c)) remove(*cam);
    if (auto* r = dynamic_cast<Renderer*>(&c)) remove(*r);
}

int RenderSystem::addContributor(Contributor fn) {
    // Ids count up and are not handed out again, so a stale id cannot remove a later contributor.
    contributors_.emplace_back(nextContributor_, std::move(fn));
    return nextContributor_++;
}

void RenderSystem::removeContributor(int id) {
    std::erase_if(contributors_, [id](auto& p) { return p.first == id; });
}

void RenderSystem::updateVisibility() {
    // Both lists keep their storage from frame to frame; the changes are taken out while the
    // callbacks run, in case one of them asks for a visibility pass itself.
    std::vector<Camera*>& cams = liveCameras_;
    cams.clear();
    for (Camera* c : cameras_)
        if (c->isActiveAndEnabled()) cams.push_back(c);

    // Work out every change first: the callbacks may enable, disable or destroy renderers.
    closeRendererHoles();
    std::vector<std::pair<Ref<Renderer>, bool>> changes = std::move(visibilityChanges_);
    changes.clear();
    for (Renderer* r : renderers_) {
        if (!r->isActiveAndEnabled() || r->isDestroying()) continue;
        Bounds b = r->bounds();
        // With no live camera this is false, so whatever was visible is reported as invisible.
        bool seen = std::any_of(cams.begin(), cams.end(), [&](Camera* c) { return c->sees(b); });
        if (seen != r->visible_) {
            // Set before the callbacks start, so isVisible() already gives the new answer for all
            // renderers when the first one runs.
            r->visible_ = seen;
            changes.emplace_back(Ref<Renderer>(r), seen);
        }
    }
    for (auto& [ref, seen] : changes) {
        // Resolved afresh for each change, as an earlier callback may have destroyed this
        // renderer.
        Renderer* r = ref.get();
        if (!r || r->isDestroying()) continue;
        SceneObject& o = r->gameObject();
        // Index loop: a callback may add components to the object.
        for (size_t i = 0; i < o.components().size(); ++i) {
            Component* c = o.components()[i].get();
            // Tested on every turn, because the previous component's callback may have switched
            // off this one or the whole object.
            if (!c->enabled() || c->isDestroying() || !o.activeInHierarchy()) continue;
            if (seen)
                c->OnBecameVisible();
            else
                c->OnBecameInvisible();
        }
    }
    changes.clear();
    visibilityChanges_ = std::move(changes);
}

namespace {
void spriteCommand(const Renderer& r, DrawCommand& cmd) {
    glm::vec2 size(0.f), pivot(0.5f);
    if (auto* sr = dynamic_cast<const SpriteRenderer*>(&r)) {
        cmd.sprite = sr->sprite;
        cmd.color = sr->color;
        cmd.flipX = sr->flipX;
        cmd.flipY = sr->flipY;
        size = sr->drawnSize();
        if (sr->sprite) pivot = sr->sprite->pivot;
    } else if (auto* ts = dynamic_cast<const ToolkitSprite*>(&r)) {
        cmd.sprite = ts->sprite();
        cmd.color = ts->color;
        if (cmd.sprite) {
            size = cmd.sprite->worldSize() * glm::vec2(ts->scale);
            pivot = cmd.sprite->pivot;
        }
    } else {
        // Other renderers are sent as lines with an empty rectangle, since size stays zero; the
        // back end takes their points from `source`.
        cmd.kind = DrawKind::Line;
    }
    // Places the pivot at the transform's origin: size (2, 4) with pivot (0.5, 0) spans (-1, 0) to
    // (1, 4).
    cmd.rectMin = -pivot * size;
    cmd.rectMax = (1.f - pivot) * size;
}
}  // namespace

DrawList RenderSystem::buildDrawList() {
    closeRendererHoles();
    DrawList list;
    for (Camera* cam : Camera::allCameras()) {
        CameraPass pass;
        pass.camera = cam;
        glm::vec3 camPos = cam->transform().position();
        glm::vec3 fwd = cam->transform().rotation() * glm::vec3(0, 0, 1);
        for (Renderer* r : renderers_) {
            if (!r->isActiveAndEnabled()) continue;
            if (!cam->sees(r->bounds())) continue;
            DrawCommand cmd;
            cmd.source = r;
            cmd.transform = r->transform().localToWorldMatrix();
            cmd.sortingLayer = sortingLayerIndex(r->sortingLayerName);
            cmd.sortingOrder = r->sortingOrder;
            // Depth along the view direction, not straight-line distance: an offset of (3, 0, 4)
            // from a camera facing +z counts as 4, not 5.
            cmd.distance = glm::dot(r->transform().position() - camPos, fwd);
            spriteCommand(*r, cmd);
            cmd.uvOffset = r->mainTextureOffset();
            pass.commands.push_back(std::move(cmd));
        }
        list.passes.push_back(std::move(pass));
    }
    for (auto& [id, fn] : contributors_) fn(list);
    for (CameraPass& pass : list.passes) {
        // The layer outranks the order, so order 5 in layer 0 draws before order 0 in layer 1. The
        // sort is stable, so full ties keep the order in which they were collected.
        std::stable_sort(pass.commands.begin(), pass.commands.end(), [](const DrawCommand& a, const DrawCommand& b) {
            if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
            if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
            return a.distance > b.distance;
        });
    }
    return list;
}

}  // namespace platform
