/*
 * Fills an asset catalogue with sprites taken from SVG files and with named collections of those
 * sprites taken from JSON. loadArtFolder finds the files and passes each one's text to
 * readSpriteSettings, which reads size, pivot, border and scale from the root tag without parsing
 * the drawing. loadCollectionFile then resolves lists of sprite names against the same catalogue,
 * so the art has to be loaded first. A bad file or entry is reported and skipped while the others
 * still load.
 */
#include "platform/render/Sprite.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <locale>
#include <map>
#include <set>
#include <sstream>

namespace platform {

// Linear search by exact name. If a name occurs twice the first index wins, and the index fits
// `frames` only while both vectors keep the same length and order, as addCollections leaves them.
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
namespace fs = std::filesystem;

// Builds the prefix of an error message, such as "x.json: collections[2] ('Stars')", counting from
// 0. The name is added only when it is a string, because this also runs for entries that failed
// that very check.
std::string entryLabel(const std::string& path, const char* list, size_t index, const json& entry) {
    std::string label = path + ": " + list + "[" + std::to_string(index) + "]";
    if (entry.is_object() && entry.contains("name") && entry["name"].is_string())
        label += " ('" + entry["name"].get<std::string>() + "')";
    return label;
}

// The four characters XML counts as white space; unlike std::isspace, the answer does not depend
// on the locale.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Replaces the five predefined XML entities in a single pass and copies everything else, numeric
// references included, unchanged. The output is not scanned again, so an escaped ampersand
// followed by "lt;" stays as text and does not turn into a '<'.
std::string decodeEntities(std::string_view v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '&') {
            static const std::pair<std::string_view, char> named[] = {
                {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
            bool done = false;
            for (auto [entity, c] : named)
                if (v.substr(i).starts_with(entity)) {
                    out += c;
                    // Stops on the entity's last character because the loop's own ++i takes the
                    // final step: the five characters of an ampersand entity are 4 here and 1
                    // there.
                    i += entity.size() - 1;
                    done = true;
                    break;
                }
            if (done) continue;
        }
        out += v[i];
    }
    return out;
}

// The root element's attributes. The catalogue needs only these, and reading them must not
// load the picture libraries (the headless game never draws), so a small reader of the
// document's prologue and first start tag does it.
bool rootAttributes(std::string_view text, std::vector<std::pair<std::string, std::string>>& attrs,
                    std::string& error) {
    size_t i = 0;
    // A UTF-8 byte order mark would otherwise fail the check for '<' below.
    if (text.starts_with("\xEF\xBB\xBF")) i = 3;
    auto skipTo = [&](std::string_view end) {
        size_t at = text.find(end, i);
        if (at == std::string_view::npos) return false;
        i = at + end.size();
        return true;
    };
    // Each pass skips one processing instruction, comment or declaration; the first other tag is
    // taken as the root. Comments are tested before "<!" because they begin with it too.
    for (;;) {
        while (i < text.size() && isSpace(text[i])) ++i;
        if (i >= text.size() || text[i] != '<') {
            error = "not an SVG document (no root element)";
            return false;
        }
        std::string_view rest = text.substr(i);
        bool skipped = true;
        if (rest.starts_with("<?"))
            skipped = skipTo("?>");
        else if (rest.starts_with("<!--"))
            skipped = skipTo("-->");
        else if (rest.starts_with("<!")) {
            // A DOCTYPE can hold declarations in brackets that contain '>' themselves, so when '['
            // comes before the first '>' the skip goes to ']' first. Without a '[' `subset` is
            // npos, which is never less than `close`.
            size_t close = text.find('>', i), subset = text.find('[', i);
            skipped = subset < close ? skipTo("]") && skipTo(">") : skipTo(">");
        } else
            break;
        if (!skipped) {
            error = "not an SVG document (an unclosed declaration or comment)";
            return false;
        }
    }
    ++i;
    size_t nameEnd = i;
    while (nameEnd < text.size() && !isSpace(text[nameEnd]) && text[nameEnd] != '>' && text[nameEnd] != '/') ++nameEnd;
    std::string_view element = text.substr(i, nameEnd - i);
    if (element != "svg" && !element.ends_with(":svg")) {
        error = "the root element is <" + std::string(element) + ">, not <svg>";
        return false;
    }
    i = nameEnd;
    // Reaching '>' or '/' between attributes is the only way to succeed; each break leads to the
    // error at the end.
    for (;;) {
        while (i < text.size() && isSpace(text[i])) ++i;
        if (i >= text.size()) break;
        if (text[i] == '>' || text[i] == '/') return true;
        size_t eq = text.find('=', i);
        if (eq == std::string_view::npos) break;
        std::string_view name = text.substr(i, eq - i);
        while (!name.empty() && isSpace(name.back())) name.remove_suffix(1);
        i = eq + 1;
        while (i < text.size() && isSpace(text[i])) ++i;
        if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) break;
        // The closing quote must be the same character as the opening one, so a value may contain
        // the other quote, '>' or '/' without ending the tag.
        size_t close = text.find(text[i], i + 1);
        if (close == std::string_view::npos) break;
        attrs.emplace_back(std::string(name), decodeEntities(text.substr(i + 1, close - i - 1)));
        i = close + 1;
    }
    error = "the <svg> start tag is not well formed";
    return false;
}

// Numbers separated by spaces or commas; false unless there are exactly `n`.
bool readNumbers(const std::string& text, float* out, size_t n) {
    // Commas become spaces, so "0.5,0.5" and "0.5 0.5" read alike, and the classic locale keeps
    // '.' as the decimal point whatever the global locale is. On failure `out` may already be
    // partly overwritten.
    std::string s = text;
    std::replace(s.begin(), s.end(), ',', ' ');
    std::istringstream in(s);
    in.imbue(std::locale::classic());
    for (size_t k = 0; k < n; ++k)
        if (!(in >> out[k]) || !std::isfinite(out[k])) return false;
    // Leftover text fails the read: "1 2 3" is refused where two numbers are wanted, and "360pt"
    // leaves "pt" behind.
    std::string extra;
    return !(in >> extra);
}

// A length in whole pixels: "360" or "360px".
bool readPixels(std::string text, int& out) {
    if (text.ends_with("px")) text.resize(text.size() - 2);
    float v = 0.f;
    // Whole values from 1 to 16384 pass, so "360.0" is accepted but "0" and "12.5" are not. A
    // float holds each integer in that range exactly, so the cast loses nothing.
    if (!readNumbers(text, &v, 1) || v < 1.f || v > 16384.f || v != std::floor(v)) return false;
    out = int(v);
    return true;
}

// When this returns true `doc` is a JSON object, which addCollections relies on. Failures are
// logged here, so the caller only has to stop.
bool readFile(const std::string& path, json& doc) {
    std::ifstream in(path);
    if (!in) {
        Log::error(path + ": cannot open the collections file");
        return false;
    }
    try {
        doc = json::parse(in);
    } catch (const json::parse_error& err) {
        Log::error(path + ": not valid JSON: " + err.what());
        return false;
    }
    if (!doc.is_object()) {
        Log::error(path + ": the collections file must hold an object with \"collections\"");
        return false;
    }
    return true;
}

}  // namespace

// Attributes are matched by their literal names, prefix included, and an absent optional one
// leaves the Sprite's default. `s` may be partly filled when this returns false, so the caller
// should discard it, as loadArtFolder does.
bool readSpriteSettings(std::string_view svg, Sprite& s, std::string& error) {
    std::vector<std::pair<std::string, std::string>> attrs;
    if (!rootAttributes(svg, attrs, error)) return false;
    auto get = [&](std::string_view name) -> const std::string* {
        for (auto& [k, v] : attrs)
            if (k == name) return &v;
        return nullptr;
    };
    const std::string* w = get("width");
    const std::string* h = get("height");
    const std::string* box = get("viewBox");
    float vb[4] = {0, 0, 0, 0};
    if (box && !readNumbers(*box, vb, 4)) {
        error = "viewBox must be four numbers";
        return false;
    }
    // The size in pixels, else the viewBox's.
    auto size = [&](const std::string* value, float fallback, int& out, const char* name) {
        // The viewBox counts only when the attribute is absent; a bad width is an error even
        // beside a good viewBox. With no width and a viewBox of "0 0 360 200", vb[2] is 360,
        // to_string gives "360.000000" and readPixels yields 360.
        if (value ? readPixels(*value, out) : box && readPixels(std::to_string(fallback), out)) return true;
        error = value ? std::string(name) + " must be a whole number of pixels (\"" + *value + "\")"
                      : std::string("the <svg> element needs a ") + name + " in whole pixels";
        return false;
    };
    if (!size(w, vb[2], s.width, "width") || !size(h, vb[3], s.height, "height")) return false;
    if (const std::string* ppu = get("lh:pixels-per-unit")) {
        if (!readNumbers(*ppu, &s.pixelsPerUnit, 1) || s.pixelsPerUnit <= 0.f) {
            error = "lh:pixels-per-unit must be a positive number";
            return false;
        }
    }
    // readNumbers writes from x on into y, relying on glm storing a vector's components side by
    // side; the border is filled the same way.
    if (const std::string* pivot = get("lh:pivot"); pivot && !readNumbers(*pivot, &s.pivot.x, 2)) {
        error = "lh:pivot must be two numbers, \"x y\" (0 0 is the bottom left)";
        return false;
    }
    if (const std::string* border = get("lh:border"); border && !readNumbers(*border, &s.border.x, 4)) {
        error = "lh:border must be four numbers, \"left bottom right top\"";
        return false;
    }
    return true;
}

int loadArtFolder(AssetCatalog& catalog, const std::string& dir, std::vector<std::string>& problems) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        problems.push_back(dir + ": no art folder");
        return 0;
    }
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->path().extension() == ".svg" && it->is_regular_file(ec)) files.push_back(it->path());
    // Directory iteration has no specified order, so sorting makes the same file win a duplicate
    // name on each run.
    std::sort(files.begin(), files.end());
    std::map<std::string, std::string> seen;
    int added = 0;
    for (const fs::path& file : files) {
        std::string path = file.string();
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        auto sprite = std::make_shared<Sprite>();
        // Folders play no part in the name: a/star.svg and b/star.svg both become "star" and
        // collide.
        sprite->name = file.stem().string();
        sprite->file = path;
        std::string error;
        if (!in || !readSpriteSettings(text.str(), *sprite, error)) {
            problems.push_back(path + ": " + (in ? error : "cannot read the file") + "; sprite skipped");
            continue;
        }
        // A name is claimed only after the settings were read, so a broken file does not block a
        // later good one of the same name.
        auto [at, fresh] = seen.emplace(sprite->name, path);
        if (!fresh) {
            problems.push_back(path + ": the sprite name '" + sprite->name + "' is taken by " + at->second +
                               "; sprite skipped");
            continue;
        }
        catalog.add(Sprite::kKind, sprite);
        ++added;
    }
    return added;
}

namespace {

int addCollections(AssetCatalog& catalog, const std::string& path, const json& doc) {
    // A file without the key counts as having no collections and logs nothing.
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
        // The order of these tests matters: operator[] on a const json needs the key to exist, so
        // contains has to come first.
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
        // One unknown or non-string frame drops the whole collection, so none is added with gaps.
        // An empty array is accepted and gives a collection without frames.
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
        // The name is recorded only if the frames resolved, so a failed entry leaves it free for a
        // later one. `seen` starts empty on each call, so names are compared within one file only.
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

int loadCollectionFile(AssetCatalog& catalog, const std::string& path) {
    json doc;
    return readFile(path, doc) ? addCollections(catalog, path, doc) : 0;
}

}  // namespace platform
