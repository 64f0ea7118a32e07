/*
 * Shows one frame of a sprite collection chosen by name; only the name is stored and the frame is
 * looked up on each query, so a replaced collection takes effect at once.
 */
#include "platform/render/ToolkitSprite.h"

#include "platform/core/Log.h"
#include "platform/render/SpriteRenderer.h"

namespace platform {

void ToolkitSprite::SetSprite(const std::string& frameName) {
    if (!collection) {
        Log::error("ToolkitSprite on '" + gameObject().path() + "': no sprite collection to pick frame '" + frameName +
                   "' from");
        return;
    }
    if (collection->indexOf(frameName) < 0) {
        Log::error("ToolkitSprite on '" + gameObject().path() + "': collection '" + collection->name +
                   "' has no frame '" + frameName + "'; keeping '" + spriteName + "'");
        return;
    }
    spriteName = frameName;
}

std::shared_ptr<Sprite> ToolkitSprite::sprite() const { return collection ? collection->frame(spriteName) : nullptr; }

int ToolkitSprite::spriteId() const { return collection ? collection->indexOf(spriteName) : -1; }

Bounds ToolkitSprite::bounds() const {
    auto s = sprite();
    // Only the x and y of `scale` count, and a missing frame gives an empty box. A negative scale
    // swaps the corners, which transformedBounds puts right with min and max.
    glm::vec2 size = s ? s->worldSize() * glm::vec2(scale) : glm::vec2(0.f);
    glm::vec2 pivot = s ? s->pivot : glm::vec2(0.5f);
    return transformedBounds(transform().localToWorldMatrix(), -pivot * size, (1.f - pivot) * size);
}

}  // namespace platform
