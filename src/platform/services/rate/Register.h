#pragma once

namespace platform {
class Registry;

// Schema of the rate prompt's popup component ("RatePrompt": Rate, Later, Never, and the
// counters for inspection).
void registerRateComponents(Registry& registry);
}  // namespace platform
