#pragma once

namespace platform {
class Registry;

// Registers the schemas of every engine component (UI, sprites, physics, media...).
void registerEngineComponents(Registry& registry);
}  // namespace platform
