#pragma once

#include "platform/core/Object.h"
#include "platform/render/Bounds.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace platform {

class Material;

// Something drawn in the world. The render system tracks enabled renderers of active objects,
// sends OnBecameVisible / OnBecameInvisible to every component of the object as the renderer
// enters or leaves the view of every camera, and collects them into draw lists.
class Renderer : public Component {
public:
    int sortingOrder = 0;
    std::string sortingLayerName = "Default";
    // The name of the material shared with every renderer naming the same one; empty: a
    // material of this renderer's own.
    std::string material;

    // The material this renderer draws with (made on first use).
    Material& sharedMaterial();
    // Its "_MainTex" offset, without making anything.
    glm::vec2 mainTextureOffset() const;

    // World-space box around what is drawn.
    virtual Bounds bounds() const = 0;
    // Seen by at least one camera at the last visibility pass.
    bool isVisible() const { return visible_; }

    // Subclasses that override these must call them.
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    bool visible_ = false;
    std::shared_ptr<Material> material_;
    // Where the render system keeps it, so joining and leaving cost the same in any scene size.
    size_t renderSlot_ = kNoSlot;
    static constexpr size_t kNoSlot = static_cast<size_t>(-1);
};

}  // namespace platform
