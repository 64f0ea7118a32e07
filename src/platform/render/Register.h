#pragma once

namespace platform {
class Registry;

// Schemas of Camera, SpriteRenderer, ToolkitSprite and ShinyEffect, the sprite loaders (the SVG
// files of assets/art and assets/collections.json under the catalogue's content directory) and
// the check of those pictures that `check` runs.
void registerRenderComponents(Registry& registry);
}  // namespace platform
