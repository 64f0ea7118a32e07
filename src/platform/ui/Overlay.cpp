/*
 * Collects the immediate-mode draws of a frame by running registered callbacks against a painter.
 * Each painter call turns into one command, stamped with the running pass, in a vector local to
 * render(). That vector replaces the last frame only once the callbacks are done, so a callback
 * reading lastFrame() still sees the previous frame.
 */
#include "platform/ui/Overlay.h"

#include "platform/render/Screen.h"

#include <algorithm>

namespace platform {

void OverlayPainter::drawTexture(const Rect& screenRect, std::shared_ptr<Sprite> sprite, Color tint, int depth) {
    if (!out_) return;
    OverlayCommand cmd;
    cmd.screenRect = screenRect;
    cmd.sprite = std::move(sprite);
    cmd.tint = tint;
    cmd.depth = depth;
    cmd.pass = pass_;
    out_->push_back(std::move(cmd));
}

void OverlayPainter::drawTexture(const Rect& screenRect, const std::string& texture, Color tint, int depth) {
    if (!out_) return;
    OverlayCommand cmd;
    cmd.screenRect = screenRect;
    cmd.texture = texture;
    cmd.tint = tint;
    cmd.depth = depth;
    cmd.pass = pass_;
    out_->push_back(std::move(cmd));
}

int OverlayPainter::screenWidth() const { return Screen::width(); }
int OverlayPainter::screenHeight() const { return Screen::height(); }

int Overlay::addPass(std::function<void(OverlayPainter&)> fn, int passes, Component* owner) {
    // A negative count is stored as 0, which keeps the entry but never calls it. The owned flag
    // tells an entry added without an owner from one whose owner has gone.
    entries_.push_back({nextId_, std::max(0, passes), std::move(fn), Ref<Component>(owner), owner != nullptr});
    return nextId_++;
}

void Overlay::setPasses(int id, int passes) {
    for (auto& e : entries_)
        if (e.id == id) e.passes = std::max(0, passes);
}

void Overlay::removePass(int id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

void Overlay::render() {
    std::vector<OverlayCommand> frame;
    OverlayPainter painter;
    painter.out_ = &frame;
    // A callback may add or remove passes; those added now run from the next frame.
    std::erase_if(entries_, [](const Entry& e) { return e.owned && !e.owner; });
    std::vector<int> ids;
    for (auto& e : entries_) ids.push_back(e.id);
    for (int id : ids) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
        if (it == entries_.end()) continue;
        if (it->owned && (!it->owner || !it->owner->isActiveAndEnabled())) continue;
        // The callback and its count are copied because the callback may change entries_ and
        // invalidate the iterator. A callback that removes itself still finishes its passes for
        // this frame.
        auto fn = it->fn;
        int passes = it->passes;
        for (int p = 0; p < passes; ++p) {
            painter.pass_ = p;
            fn(painter);
        }
    }
    last_ = std::move(frame);
}

std::vector<OverlayCommand> Overlay::drawOrder() const {
    auto out = last_;
    // Stability keeps call order among equal depths: depths 1, 5, 1 come out as 5, then the two 1s
    // as called.
    std::stable_sort(out.begin(), out.end(),
                     [](const OverlayCommand& a, const OverlayCommand& b) { return a.depth > b.depth; });
    return out;
}

}  // namespace platform
