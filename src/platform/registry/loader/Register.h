#pragma once

namespace platform {
class Registry;

// The loader's own record types (MethodBinding).
void registerLoaderComponents(Registry& registry);
}  // namespace platform
