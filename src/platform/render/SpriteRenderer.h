#pragma once

#include "platform/core/Color.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

#include <glm/glm.hpp>

#include <memory>

namespace platform {

enum class SpriteDrawMode { Simple, Sliced, Tiled };

// A sprite in the world at its object's transform, placed by the sprite's pivot. Simple draws
// the sprite's own size; Sliced and Tiled draw `size` (world units) instead.
class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    glm::vec2 size{1.f, 1.f};
    bool flipX = false;
    bool flipY = false;

    // Local size before the transform's scale.
    glm::vec2 drawnSize() const;
    Bounds bounds() const override;
};

// Shared by the sprite renderers: the world box of a local rectangle [lo, hi] under a matrix.
Bounds transformedBounds(const glm::mat4& m, const glm::vec2& lo, const glm::vec2& hi);

}  // namespace platform
