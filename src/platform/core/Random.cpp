#include "platform/core/Random.h"

#include <algorithm>

namespace platform {

int Random::rangeInclusive(int minInclusive, int maxInclusive) {
    if (maxInclusive < minInclusive) std::swap(minInclusive, maxInclusive);
    std::uniform_int_distribution<int> dist(minInclusive, maxInclusive);
    return dist(engine_);
}

int Random::rangeExclusive(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return rangeInclusive(minInclusive, maxExclusive - 1);
}

float Random::rangeFloat(float min, float max) {
    if (max < min) std::swap(min, max);
    // Draw on a closed grid so both bounds can come out, as the game's rules expect.
    constexpr uint32_t steps = 1u << 24;
    std::uniform_int_distribution<uint32_t> dist(0, steps);
    float t = static_cast<float>(dist(engine_)) / static_cast<float>(steps);
    return min + (max - min) * t;
}

}  // namespace platform
