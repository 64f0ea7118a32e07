#pragma once

namespace platform {
class Registry;

// Schemas of Camera, SpriteRenderer, ToolkitSprite and ShinyEffect, and the sprite asset loader
// (assets/sprites.json under the catalogue's content directory).
void registerRenderComponents(Registry& registry);
}  // namespace platform
