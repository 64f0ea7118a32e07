#pragma once

#include "platform/core/Color.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace platform::sdl {

// Straight-alpha RGBA pixels, top row first.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool opaque() const;
};

// "#rrggbb" or "#rrggbbaa"; false for anything else.
bool parseHexColor(const std::string& text, Color& out);

// Paints procedural art: shapes in sprite pixels (origin top left, y down), drawn at `scale`
// device pixels per sprite pixel, anti-aliased by sampling several rows per pixel and
// measuring horizontal coverage exactly.
class ArtCanvas {
public:
    ArtCanvas(int width, int height, float scale = 1.f);

    int width() const { return width_; }
    int height() const { return height_; }

    // One entry of a sprite's "shapes" list. A bad entry draws nothing and says why in `error`.
    bool drawShape(const nlohmann::json& shape, std::string& error);
    // Coverage 0..255 at device pixel (x, y), such as a rendered text.
    void drawCoverage(const uint8_t* coverage, int w, int h, int pitch, int x, int y, Color color);

    Pixels pixels() const;

private:
    using Path = std::vector<std::pair<float, float>>;
    // Coverage of every path of a shape, combined by maximum, then blended in one colour.
    void fillPaths(const std::vector<Path>& paths, Color color);
    void strokePath(const Path& points, bool closed, float width, std::vector<Path>& out) const;

    int width_, height_;
    float scale_;
    // Premultiplied.
    std::vector<float> rgba_;
    std::vector<float> mask_;
};

// Rasterises a sprite's shape list into a width × height image at `scale`; problems are
// appended to `errors` (the drawing goes on without the bad shape).
Pixels rasteriseShapes(const nlohmann::json& shapes, int width, int height, float scale,
                       std::vector<std::string>& errors);

}  // namespace platform::sdl
