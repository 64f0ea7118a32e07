#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::art {

// Straight-alpha RGBA pixels, top row first.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool opaque() const {
        for (std::size_t i = 3; i < rgba.size(); i += 4)
            if (rgba[i] != 255) return false;
        return true;
    }
    // Nothing would show: no pixels, or every one fully transparent.
    bool invisible() const {
        for (std::size_t i = 3; i < rgba.size(); i += 4)
            if (rgba[i] != 0) return false;
        return true;
    }
};

}  // namespace platform::art
