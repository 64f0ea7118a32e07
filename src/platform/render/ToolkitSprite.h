#pragma once

#include "platform/core/Color.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

#include <memory>
#include <string>

namespace platform {

// The sprite toolkit's sprite: a tinted frame of a named-frame collection, drawn at its
// object's transform with the frame's pivot. `scale` multiplies the frame's size.
class ToolkitSprite : public Renderer {
public:
    std::shared_ptr<SpriteCollection> collection;
    std::string spriteName;
    Color color = Color::white();
    glm::vec3 scale{1.f};

    // Shows the frame of that name from the own collection. An unknown name is logged as an
    // error naming it, and the current frame stays.
    void SetSprite(const std::string& frameName);
    // The frame shown now; null without a collection or with an unknown name.
    std::shared_ptr<Sprite> sprite() const;
    int spriteId() const;

    Bounds bounds() const override;
};

}  // namespace platform
