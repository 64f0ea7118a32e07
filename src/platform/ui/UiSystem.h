#pragma once

#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class Canvas;
class Graphic;
class ToolkitButton;
class Button;
struct DrawList;

// Canvases, their graphics and the pointer hit test. The hit test works on a cache of every
// raycast target's screen quad in drawing order (canvases seen by cameras in camera depth order,
// then overlay canvases; within those by sorting layer and order; then the hierarchy depth
// first: later is on top), bucketed in a screen grid. The cache is checked
// against the scene once per frame (or after game code ran, see invalidate()) and rebuilt only
// when something moved, changed size, order, activity or flags.
class UiSystem : public System {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;

    // Input runs after this; canvases are placed by then.
    int order() const override { return -100; }

    // The topmost raycast target at a screen pixel (bottom-left origin); null when none.
    Graphic* raycast(const glm::vec2& screen);
    // The button that a press on this graphic reaches: the first Button on its object or above
    // it. Null when none.
    static Button* buttonFor(Graphic& graphic);
    // Centre of an element's rectangle on screen.
    glm::vec2 screenCenterOf(const RectTransform& rt);
    // The element's four screen corners (bottom left, top left, top right, bottom right).
    std::array<glm::vec2, 4> screenCorners(const RectTransform& rt);

    // Marks the cache to be checked before the next hit test (input calls it after running
    // game callbacks, since they may have moved things).
    void invalidate() { checked_ = false; }
    // Places the root screen-space canvases whose screen, camera, fields or transform changed
    // since they were last placed (all of them after anything but a transform moving).
    void refreshCanvases();

    const std::vector<Canvas*>& canvases() const { return canvases_; }
    const std::vector<ToolkitButton*>& toolkitButtons() const { return toolkitButtons_; }
    // Root canvases in drawing order.
    std::vector<Canvas*> sortedRootCanvases() const;
    // Adds the canvases' graphics to a draw list.
    void contribute(DrawList& list);

    void beginFrame() override;
    void input() override;
    void lateFrame() override;
    void objectDestroyed(SceneObject& object) override;
    void componentDestroyed(Component& component) override;

    // Used by the components.
    void add(Canvas& c);
    void remove(Canvas& c);
    void add(ToolkitButton& b);
    void remove(ToolkitButton& b);
    void graphicsChanged() { ++generation_; }

    struct Cache;

private:
    void ensureCache();

    std::vector<Canvas*> canvases_;
    std::vector<ToolkitButton*> toolkitButtons_;
    uint64_t generation_ = 1;
    uint64_t placedEpoch_ = 0;
    bool checked_ = false;
    int contributor_ = 0;
    std::unique_ptr<Cache> cache_;
};

}  // namespace platform
