#pragma once

#include "platform/core/Asset.h"
#include "platform/core/Color.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The outline of a colouring picture: which pixels are lines. Lines are never painted, and the
// areas they enclose are the regions a stroke or a fill keeps to.
//
// Masks are described in assets/masks/NAME.json as shapes drawn dark on white, in pixels from
// the top-left corner (y down, as pictures are stored):
//   {"width": 1200, "height": 800, "lineWidth": 8, "shapes": [
//     {"type": "circle", "x": 600, "y": 400, "r": 120},
//     {"type": "ellipse", "x": 600, "y": 400, "rx": 80, "ry": 40, "rotation": 30},
//     {"type": "rect", "x": 10, "y": 10, "w": 100, "h": 50},
//     {"type": "polygon", "points": [[0, 0], [50, 0], [25, 40]]},
//     {"type": "line", "points": [[0, 0], [50, 20], [80, 0]]},
//     {"type": "arc", "x": 600, "y": 400, "r": 50, "from": 20, "to": 160}]}
// Each shape is outlined with its "width" (else the mask's lineWidth); "fill": true makes a
// closed shape solid dark instead (eyes, nostrils). Arc angles are degrees, clockwise on screen
// from the +x axis.
class Mask : public Asset {
public:
    static constexpr const char* kKind = "mask";

    struct Shape {
        enum Type { Circle, Ellipse, Rect, Polygon, Line, Arc } type = Circle;
        glm::vec2 center{0.f};
        glm::vec2 radii{0.f};
        float rotation = 0.f;
        float from = 0.f, to = 360.f;
        std::vector<glm::vec2> points;
        float width = 0.f;
        bool fill = false;
    };

    int width = 0;
    int height = 0;
    float lineWidth = 8.f;
    // What line pixels look like on the canvas.
    Color lineColor = Color::black();
    std::vector<Shape> shapes;

    // 1 for a line pixel, row-major, top row first. Drawn from the shapes on first use unless
    // the mask was made from pixels.
    const std::vector<uint8_t>& lines() const;
    bool isLine(int x, int y) const;
    // How much of each pixel the lines cover, 0 to 255, from the shapes drawn three times finer:
    // the smooth edge shown over the picture. A mask made from pixels covers its line pixels.
    const std::vector<uint8_t>& lineCover() const;

    // A mask from a picture: dark pixels (luminance below one half, alpha at least one half)
    // are lines. `rgba` is row-major, top row first.
    static std::shared_ptr<Mask> fromPixels(std::string name, int width, int height, const std::vector<uint8_t>& rgba);

private:
    mutable std::vector<uint8_t> lines_;
    mutable bool drawn_ = false;
    mutable std::vector<uint8_t> cover_;
};

// Reads one mask description; null with `error` set (naming the entry) when it is unusable.
// A bad shape is reported in `warnings` and left out.
std::shared_ptr<Mask> parseMask(const std::string& name, const nlohmann::json& doc, std::string& error,
                                std::vector<std::string>& warnings);
// Adds every assets/masks/*.json under the catalogue's content directory; problems are logged
// as errors naming the file. Returns the number of masks added.
int loadMaskFolder(AssetCatalog& catalog, const std::string& folder);

}  // namespace platform
