#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Handle.h"
#include "platform/render/DrawList.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Camera;
class Renderer;

// Cameras, renderers and their visibility. Visibility is worked out in the late phase of every
// frame; draw lists are built only when asked (the SDL back end asks every frame, headless runs
// only when a test or a screenshot does), so idle headless frames stay cheap.
class RenderSystem : public System {
public:
    explicit RenderSystem(Engine& engine) : System(engine) {}

    // Sorting layers, back to front; "Default" is first unless set otherwise. Unknown names
    // sort as "Default".
    void setSortingLayers(std::vector<std::string> names) { layers_ = std::move(names); }
    int sortingLayerIndex(std::string_view name) const;

    const std::vector<Camera*>& cameras() const { return cameras_; }

    // Another module's share of the draw list (the UI's canvases): called after the sprites are
    // collected, before sorting.
    using Contributor = std::function<void(DrawList&)>;
    int addContributor(Contributor fn);
    void removeContributor(int id);
    DrawList buildDrawList();

    // Runs the visibility pass now (the late phase does it every frame).
    void updateVisibility();

    void lateFrame() override { updateVisibility(); }
    void componentDestroyed(Component& c) override;

    // Used by the components.
    void add(Camera& c);
    void remove(Camera& c);
    void add(Renderer& r);
    void remove(Renderer& r);

private:
    void closeRendererHoles();

    std::vector<Camera*> cameras_;
    // In the order they were enabled, which breaks ties when drawing; a renderer that leaves
    // leaves a hole, closed by the next pass over the list.
    std::vector<Renderer*> renderers_;
    size_t rendererHoles_ = 0;
    std::vector<Camera*> liveCameras_;
    std::vector<std::pair<Ref<Renderer>, bool>> visibilityChanges_;
    std::vector<std::string> layers_{"Default"};
    std::vector<std::pair<int, Contributor>> contributors_;
    int nextContributor_ = 1;
};

}  // namespace platform
