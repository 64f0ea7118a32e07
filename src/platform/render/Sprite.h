#pragma once

#include "platform/core/Asset.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A picture by name. Sizes are in pixels; pixelsPerUnit turns them into world units. The
// picture itself is an SVG document, drawn by the window's back end when first shown.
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
    // The SVG file, or the document itself for a sprite made in code.
    std::string file;
    std::string svg;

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

// Sprite NAME is the file NAME.svg anywhere under the art folder (assets/art). Its size is the
// root element's width and height in pixels; pixelsPerUnit, pivot and border come from the
// root's lh:pixels-per-unit, lh:pivot ("x y") and lh:border ("left bottom right top")
// attributes (namespace urn:lessonhop:sprite), defaulting to 100, "0.5 0.5" and none.
// Problems ("file: what is wrong") are appended; a bad file is skipped. Returns the number of
// sprites added.
int loadArtFolder(AssetCatalog& catalog, const std::string& dir, std::vector<std::string>& problems);
// Reads one SVG document's sprite settings (not its picture); false with `error` set.
bool readSpriteSettings(std::string_view svg, Sprite& sprite, std::string& error);

// Reads a collections file ({"collections": [{"name": ..., "frames": [sprite names]}]}). A bad
// entry is logged as an error naming the file and the entry and skipped; a missing or broken
// file is logged too. Returns the number of collections added.
int loadCollectionFile(AssetCatalog& catalog, const std::string& path);

}  // namespace platform
