#pragma once

#include <cstdint>
#include <random>

namespace platform {

// The one random source of a run. Seeded for reproducible headless runs.
class Random {
public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}

    void seed(uint64_t s) { engine_.seed(s); }
    // Integer in [minInclusive, maxInclusive].
    int rangeInclusive(int minInclusive, int maxInclusive);
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int rangeExclusive(int minInclusive, int maxExclusive);
    // Float in [min, max], both ends reachable.
    float rangeFloat(float min, float max);
    // Float in [0, 1].
    float value() { return rangeFloat(0.f, 1.f); }

private:
    std::mt19937_64 engine_;
};

}  // namespace platform
