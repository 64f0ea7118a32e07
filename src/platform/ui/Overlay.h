#pragma once

#include "platform/core/Color.h"
#include "platform/core/Engine.h"
#include "platform/render/Sprite.h"
#include "platform/ui/RectTransform.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// One immediate-mode draw. Rectangles are in overlay space: pixels from the top-left corner,
// y down, as immediate-mode GUIs take them. Lower depth draws in front.
struct OverlayCommand {
    Rect screenRect;
    std::shared_ptr<Sprite> sprite;
    std::string texture;
    Color tint = Color::white();
    int depth = 0;
    int pass = 0;
};

class OverlayPainter {
public:
    void drawTexture(const Rect& screenRect, std::shared_ptr<Sprite> sprite, Color tint, int depth);
    void drawTexture(const Rect& screenRect, const std::string& texture, Color tint, int depth);
    int screenWidth() const;
    int screenHeight() const;
    // Which of this frame's passes of the callback is running (0 first).
    int pass() const { return pass_; }

private:
    friend class Overlay;
    std::vector<OverlayCommand>* out_ = nullptr;
    int pass_ = 0;
};

// The immediate-mode overlay pass. Callbacks run in the render phase, `passes` times a frame
// each (engines call such callbacks once per GUI event; most content asks for one), in the
// order added. A callback with an owner runs only while the owner is active and enabled, and
// goes away with it. The commands of the last frame stay readable until the next render phase.
class Overlay : public System {
public:
    explicit Overlay(Engine& engine) : System(engine) {}

    int addPass(std::function<void(OverlayPainter&)> fn, int passes = 1, Component* owner = nullptr);
    void setPasses(int id, int passes);
    void removePass(int id);

    const std::vector<OverlayCommand>& lastFrame() const { return last_; }
    // The last frame's commands back to front (highest depth first, then in call order).
    std::vector<OverlayCommand> drawOrder() const;

    void render() override;

private:
    struct Entry {
        int id;
        int passes;
        std::function<void(OverlayPainter&)> fn;
        Ref<Component> owner;
        bool owned;
    };
    std::vector<Entry> entries_;
    std::vector<OverlayCommand> last_;
    int nextId_ = 1;
};

}  // namespace platform
