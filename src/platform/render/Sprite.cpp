#include "platform/render/Sprite.h"

#include "platform/core/Log.h"

#include <fstream>
#include <set>

namespace platform {

int SpriteCollection::indexOf(std::string_view frameName) const {
    for (size_t i = 0; i < frameNames.size(); ++i)
        if (frameNames[i] == frameName) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<Sprite> SpriteCollection::frame(std::string_view frameName) const {
    int i = indexOf(frameName);
    return i < 0 ? nullptr : frames[static_cast<size_t>(i)];
}

namespace {

using nlohmann::json;

std::string entryLabel(const std::string& path, const char* list, size_t index, const json& entry) {
    std::string label = path + ": " + list + "[" + std::to_string(index) + "]";
    if (entry.is_object() && entry.contains("name") && entry["name"].is_string())
        label += " ('" + entry["name"].get<std::string>() + "')";
    return label;
}

bool readFloats(const json& v, float* out, size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!v[i].is_number()) return false;
        out[i] = v[i].get<float>();
    }
    return true;
}

// Empty on success, else what is wrong with the entry.
std::string parseSprite(const json& e, Sprite& s) {
    if (!e.is_object()) return "an entry must be an object";
    if (!e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty())
        return "needs a non-empty \"name\"";
    s.name = e["name"].get<std::string>();
    for (const char* key : {"width", "height"}) {
        if (!e.contains(key) || !e[key].is_number_integer() || e[key].get<int>() <= 0)
            return std::string("\"") + key + "\" must be a positive integer";
    }
    s.width = e["width"].get<int>();
    s.height = e["height"].get<int>();
    if (e.contains("pixelsPerUnit")) {
        if (!e["pixelsPerUnit"].is_number() || e["pixelsPerUnit"].get<float>() <= 0.f)
            return "\"pixelsPerUnit\" must be a positive number";
        s.pixelsPerUnit = e["pixelsPerUnit"].get<float>();
    }
    if (e.contains("pivot") && !readFloats(e["pivot"], &s.pivot.x, 2)) return "\"pivot\" must be [x, y]";
    if (e.contains("border") && !readFloats(e["border"], &s.border.x, 4))
        return "\"border\" must be [left, bottom, right, top]";
    if (e.contains("shapes")) s.shapes = e["shapes"];
    return {};
}

bool readFile(const std::string& path, json& doc) {
    std::ifstream in(path);
    if (!in) {
        Log::error(path + ": cannot open the sprites file");
        return false;
    }
    try {
        doc = json::parse(in);
    } catch (const json::parse_error& err) {
        Log::error(path + ": not valid JSON: " + err.what());
        return false;
    }
    if (!doc.is_object()) {
        Log::error(path + ": the sprites file must hold an object with \"sprites\" and \"collections\"");
        return false;
    }
    return true;
}

int addSprites(AssetCatalog& catalog, const std::string& path, const json& doc) {
    if (!doc.contains("sprites")) return 0;
    if (!doc["sprites"].is_array()) {
        Log::error(path + ": \"sprites\" must be an array");
        return 0;
    }
    int added = 0;
    std::set<std::string> seen;
    const json& list = doc["sprites"];
    for (size_t i = 0; i < list.size(); ++i) {
        auto sprite = std::make_shared<Sprite>();
        std::string err = parseSprite(list[i], *sprite);
        if (err.empty() && !seen.insert(sprite->name).second) err = "the name is used by an earlier sprite";
        if (!err.empty()) {
            Log::error(entryLabel(path, "sprites", i, list[i]) + ": " + err + "; entry skipped");
            continue;
        }
        catalog.add(Sprite::kKind, sprite);
        ++added;
    }
    return added;
}

int addCollections(AssetCatalog& catalog, const std::string& path, const json& doc) {
    if (!doc.contains("collections")) return 0;
    if (!doc["collections"].is_array()) {
        Log::error(path + ": \"collections\" must be an array");
        return 0;
    }
    int added = 0;
    std::set<std::string> seen;
    const json& list = doc["collections"];
    for (size_t i = 0; i < list.size(); ++i) {
        const json& e = list[i];
        auto fail = [&](const std::string& why) {
            Log::error(entryLabel(path, "collections", i, e) + ": " + why + "; entry skipped");
        };
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty()) {
            fail("needs a non-empty \"name\"");
            continue;
        }
        if (!e.contains("frames") || !e["frames"].is_array()) {
            fail("\"frames\" must be an array of sprite names");
            continue;
        }
        auto c = std::make_shared<SpriteCollection>();
        c->name = e["name"].get<std::string>();
        std::string err;
        for (const json& f : e["frames"]) {
            if (!f.is_string()) {
                err = "\"frames\" must be an array of sprite names";
                break;
            }
            auto sprite = catalog.find<Sprite>(f.get<std::string>());
            if (!sprite) {
                err = "unknown sprite '" + f.get<std::string>() + "'";
                break;
            }
            c->frameNames.push_back(sprite->name);
            c->frames.push_back(sprite);
        }
        if (err.empty() && !seen.insert(c->name).second) err = "the name is used by an earlier collection";
        if (!err.empty()) {
            fail(err);
            continue;
        }
        catalog.add(SpriteCollection::kKind, c);
        ++added;
    }
    return added;
}

}  // namespace

int loadSpriteFile(AssetCatalog& catalog, const std::string& path) {
    json doc;
    if (!readFile(path, doc)) return 0;
    int n = addSprites(catalog, path, doc);
    return n + addCollections(catalog, path, doc);
}

namespace detail {
// The catalogue loads kinds lazily and one at a time, so each kind reads its own half.
void loadSpritesOnly(AssetCatalog& catalog, const std::string& path) {
    json doc;
    if (readFile(path, doc)) addSprites(catalog, path, doc);
}
void loadCollectionsOnly(AssetCatalog& catalog, const std::string& path) {
    json doc;
    if (readFile(path, doc)) addCollections(catalog, path, doc);
}
}  // namespace detail

}  // namespace platform
