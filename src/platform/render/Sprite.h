#pragma once

#include "platform/core/Asset.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A picture by name. Sizes are in pixels; pixelsPerUnit turns them into world units. The art
// itself is procedural (`shapes`), kept as written for the SDL front end to rasterise.
class Sprite : public Asset {
public:
    static constexpr const char* kKind = "sprite";

    int width = 0;
    int height = 0;
    float pixelsPerUnit = 100.f;
    // Normalised: (0, 0) bottom left, (0.5, 0.5) centre.
    glm::vec2 pivot{0.5f, 0.5f};
    // Slicing border in pixels: left, bottom, right, top.
    glm::vec4 border{0.f};
    nlohmann::json shapes;

    // Width and height in world units at scale 1.
    glm::vec2 worldSize() const { return glm::vec2(float(width), float(height)) / pixelsPerUnit; }
};

// An ordered set of named frames, as the sprite toolkit picks them by name.
class SpriteCollection : public Asset {
public:
    static constexpr const char* kKind = "spritecollection";

    std::vector<std::string> frameNames;
    std::vector<std::shared_ptr<Sprite>> frames;

    // -1 when the collection has no frame of that name.
    int indexOf(std::string_view frameName) const;
    std::shared_ptr<Sprite> frame(std::string_view frameName) const;
};

// Reads a sprites file ({"sprites": [...], "collections": [...]}) into the catalogue. A bad
// entry is logged as an error naming the file and the entry and skipped; a missing or broken
// file is logged too. Returns the number of entries added.
int loadSpriteFile(AssetCatalog& catalog, const std::string& path);

}  // namespace platform
