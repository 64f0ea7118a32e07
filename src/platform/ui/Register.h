#pragma once

namespace platform {
class Registry;

// Schemas of RectTransform, Canvas, Image, RawImage, Text, Button, ToolkitButton and LineRenderer.
void registerUiComponents(Registry& registry);
}  // namespace platform
