#pragma once

namespace platform {
class Registry;

// Schemas of PaintCanvas and MaskList, and the loader of the mask assets (assets/masks/*.json
// under the catalogue's content directory).
void registerPaintComponents(Registry& registry);
}  // namespace platform
