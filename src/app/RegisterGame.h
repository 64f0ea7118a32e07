#pragma once

namespace platform {
class Registry;
}

// Registers the schemas of every game component.
void registerGameComponents(platform::Registry& registry);
