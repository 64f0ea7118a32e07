#pragma once

#include "platform/services/paint/Mask.h"
#include "platform/services/paint/PaintBuffer.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace paintfx {

using Rows = std::vector<std::string>;

inline const platform::Pixel kWhite{255, 255, 255, 255};
inline const platform::Pixel kBlack{0, 0, 0, 255};
inline const platform::Pixel kRed{255, 0, 0, 255};
inline const platform::Pixel kBlue{0, 0, 255, 255};

// A mask drawn in text: '#' is a line pixel, anything else is open.
inline std::shared_ptr<platform::Mask> maskOf(const Rows& rows, const std::string& name = "test") {
    int h = static_cast<int>(rows.size());
    int w = h ? static_cast<int>(rows[0].size()) : 0;
    std::vector<uint8_t> rgba;
    for (const auto& row : rows)
        for (char c : row) {
            uint8_t v = c == '#' ? 0 : 255;
            rgba.insert(rgba.end(), {v, v, v, 255});
        }
    return platform::Mask::fromPixels(name, w, h, rgba);
}

// A buffer of white with black lines where the rows have '#'.
inline void resetTo(platform::PaintBuffer& b, const Rows& rows) {
    auto m = maskOf(rows);
    b.reset(m->width, m->height, kWhite, &m->lines(), kBlack);
}

// The buffer in text: '#' black, '.' white, 'R' red, 'B' blue, '?' anything else.
inline Rows picture(const platform::PaintBuffer& b) {
    Rows out;
    for (int y = 0; y < b.height(); ++y) {
        std::string row;
        for (int x = 0; x < b.width(); ++x) {
            platform::Pixel p = b.pixel(x, y);
            row += p == kBlack ? '#' : p == kWhite ? '.' : p == kRed ? 'R' : p == kBlue ? 'B' : '?';
        }
        out.push_back(row);
    }
    return out;
}

}  // namespace paintfx
