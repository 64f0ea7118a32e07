/*
 * Turns JSON shape descriptions into a map of line pixels. loadMaskFolder() reads the files, and
 * parseMask() checks each entry and stores its shapes without drawing them. Drawing waits for the
 * first lines() or lineCover() call, where drawShape() traces each shape as spans of pixels. Both
 * results are cached in mutable members, so size, shapes and widths should be final before the
 * first call. fromPixels() skips the shapes and writes the line map directly.
 */
#include "platform/services/paint/Mask.h"

#include "platform/core/Log.h"
#include "platform/services/paint/Raster.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace platform {

namespace {

// Points around an ellipse, clockwise on screen from angle `from` to `to` (degrees).
std::vector<glm::vec2> ellipsePoints(const Mask::Shape& s, float from, float to) {
    // A `to` below `from` gives a negative span: the points then run the other way round, and only
    // the step count takes its absolute value.
    float span = to - from;
    // The longer axis sets the step count. A radius of 120 over 360 degrees is about 754 px of
    // curve, so 754 / 4 is rounded up to 189 chords; tiny shapes still get 8.
    float rmax = std::max(s.radii.x, s.radii.y);
    // Chords of about 4 px keep the polygon within a fraction of a pixel of the curve.
    int steps = std::clamp(int(std::ceil(rmax * std::abs(span) * std::numbers::pi_v<float> / 180.f / 4.f)), 8, 1440);
    float rot = glm::radians(s.rotation);
    float cr = std::cos(rot), sr = std::sin(rot);
    std::vector<glm::vec2> out;
    out.reserve(size_t(steps) + 1);
    // Both ends are emitted, hence steps + 1 points; an arc needs its last point.
    for (int i = 0; i <= steps; ++i) {
        float t = glm::radians(from + span * float(i) / float(steps));
        glm::vec2 p(s.radii.x * std::cos(t), s.radii.y * std::sin(t));
        // Turns the point about the centre. With y down, a positive rotation is clockwise on
        // screen.
        out.push_back(s.center + glm::vec2(p.x * cr - p.y * sr, p.x * sr + p.y * cr));
    }
    return out;
}

// The shape as a polyline; `closed` when its last point joins its first.
std::vector<glm::vec2> outlineOf(const Mask::Shape& s, bool& closed) {
    closed = true;
    switch (s.type) {
        case Mask::Shape::Circle:
        case Mask::Shape::Ellipse: {
            auto pts = ellipsePoints(s, 0.f, 360.f);
            // A full turn ends where it began. The duplicate is dropped because `closed` already
            // tells drawShape() to join last to first.
            pts.pop_back();
            return pts;
        }
        case Mask::Shape::Rect: {
            // For a rect, `center` holds the top-left corner and `radii` the width and height, as
            // parseShape() fills them.
            glm::vec2 p = s.center, q = s.center + s.radii;
            return {{p.x, p.y}, {q.x, p.y}, {q.x, q.y}, {p.x, q.y}};
        }
        case Mask::Shape::Polygon:
            return s.points;
        case Mask::Shape::Line:
            closed = false;
            return s.points;
        case Mask::Shape::Arc:
            closed = false;
            return ellipsePoints(s, s.from, s.to);
    }
    return {};
}

// Only ever writes 1s, so overlapping shapes merge and their order does not matter. The grid size
// is a parameter because lineCover() draws on a finer grid than lines().
void drawShape(const Mask::Shape& s, float defaultWidth, int w, int h, std::vector<uint8_t>& out) {
    bool closed = false;
    auto pts = outlineOf(s, closed);
    if (pts.empty()) return;
    // x1 is the last pixel of the span, not one past it, hence the + 1. There is no bounds check
    // here: spans must lie inside the w by h grid.
    auto mark = [&](int y, int x0, int x1) {
        std::fill(out.begin() + ptrdiff_t(y) * w + x0, out.begin() + ptrdiff_t(y) * w + x1 + 1, uint8_t(1));
    };
    // "fill" on a line or an arc has no effect: they are not closed, so they go on to be outlined.
    if (s.fill && closed) {
        raster::polygonSpans(pts, w, h, mark);
        return;
    }
    // A width of 0 means the shape gave none. With the default of 8 the radius is 4, so the line
    // reaches 4 px to each side of the path.
    float r = 0.5f * (s.width > 0.f ? s.width : defaultWidth);
    if (pts.size() == 1) raster::capsuleSpans(pts[0], pts[0], r, w, h, mark);
    for (size_t i = 0; i + 1 < pts.size(); ++i) raster::capsuleSpans(pts[i], pts[i + 1], r, w, h, mark);
    // With two points the closing edge would retrace the only segment, so it needs at least three.
    if (closed && pts.size() > 2) raster::capsuleSpans(pts.back(), pts.front(), r, w, h, mark);
}

// Leaves `out` untouched on failure, so a default set beforehand survives a missing key.
bool number(const nlohmann::json& j, const char* key, float& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return false;
    out = it->get<float>();
    return true;
}

// Points read before a bad entry stay in `out`; parseShape() then refuses the whole shape, so they
// are not used.
bool pointList(const nlohmann::json& j, std::vector<glm::vec2>& out) {
    auto it = j.find("points");
    if (it == j.end() || !it->is_array()) return false;
    for (const auto& p : *it) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) return false;
        out.emplace_back(p[0].get<float>(), p[1].get<float>());
    }
    return true;
}

// Empty on success, else what is wrong with the shape.
std::string parseShape(const nlohmann::json& j, Mask::Shape& s) {
    if (!j.is_object()) return "should be an object";
    auto t = j.find("type");
    if (t == j.end() || !t->is_string()) return "needs a \"type\"";
    std::string type = t->get<std::string>();
    // Returns an empty text on success, so the || chains below stop at the first missing key with
    // its message in `err`.
    auto need = [&](const char* key, float& out) -> std::string {
        if (number(j, key, out)) return {};
        return "'" + type + "' needs \"" + key + "\" (a number)";
    };
    std::string err;
    if (type == "circle") {
        s.type = Mask::Shape::Circle;
        if (!(err = need("x", s.center.x)).empty() || !(err = need("y", s.center.y)).empty() ||
            !(err = need("r", s.radii.x)).empty())
            return err;
        // Equal radii let a circle share the ellipse code.
        s.radii.y = s.radii.x;
    } else if (type == "ellipse") {
        s.type = Mask::Shape::Ellipse;
        if (!(err = need("x", s.center.x)).empty() || !(err = need("y", s.center.y)).empty() ||
            !(err = need("rx", s.radii.x)).empty() || !(err = need("ry", s.radii.y)).empty())
            return err;
        // Optional, and the result is ignored: a missing or non-numeric rotation leaves 0.
        number(j, "rotation", s.rotation);
    } else if (type == "rect") {
        s.type = Mask::Shape::Rect;
        if (!(err = need("x", s.center.x)).empty() || !(err = need("y", s.center.y)).empty() ||
            !(err = need("w", s.radii.x)).empty() || !(err = need("h", s.radii.y)).empty())
            return err;
    } else if (type == "polygon" || type == "line") {
        s.type = type == "line" ? Mask::Shape::Line : Mask::Shape::Polygon;
        if (!pointList(j, s.points)) return "'" + type + "' needs \"points\", a list of [x, y] pairs";
        if (s.points.size() < (type == "line" ? 2u : 3u))
            return "'" + type + "' needs at least " + (type == "line" ? "2" : "3") + " points";
    } else if (type == "arc") {
        s.type = Mask::Shape::Arc;
        if (!(err = need("x", s.center.x)).empty() || !(err = need("y", s.center.y)).empty() ||
            !(err = need("r", s.radii.x)).empty() || !(err = need("from", s.from)).empty() ||
            !(err = need("to", s.to)).empty())
            return err;
        s.radii.y = s.radii.x;
    } else {
        return "unknown type '" + type + "' (expected circle, ellipse, rect, polygon, line or arc)";
    }
    // Unlike rotation, a width that is present but not a number refuses the shape. Without one it
    // stays 0 and the mask's lineWidth applies.
    if (j.contains("width") && !number(j, "width", s.width)) return "\"width\" should be a number";
    if (j.contains("fill")) {
        if (!j["fill"].is_boolean()) return "\"fill\" should be true or false";
        s.fill = j["fill"].get<bool>();
    }
    // One check serves each type: polygons and lines leave the radii at 0, so only their width can
    // fail here.
    if (s.radii.x < 0.f || s.radii.y < 0.f || s.width < 0.f) return "sizes cannot be negative";
    return {};
}

}  // namespace

const std::vector<uint8_t>& Mask::lines() const {
    // A flag rather than a test for an empty vector, because fromPixels() sets it too: its pixels
    // must not be replaced by drawing an empty shape list.
    if (!drawn_) {
        drawn_ = true;
        // A negative size counts as 0; cast straight to size_t it would become a huge allocation.
        lines_.assign(size_t(std::max(0, width)) * size_t(std::max(0, height)), 0);
        for (const Shape& s : shapes) drawShape(s, lineWidth, width, height, lines_);
    }
    return lines_;
}

const std::vector<uint8_t>& Mask::lineCover() const {
    size_t n = size_t(std::max(0, width)) * size_t(std::max(0, height));
    // The buffer's size doubles as the cache test, so a change to the shapes alone is not noticed
    // after the first call.
    if (cover_.size() == n && n) return cover_;
    cover_.assign(n, 0);
    // Without shapes there is nothing to draw finer, so each line pixel counts as fully covered.
    // The check on l.size() covers a size changed after the line map was made.
    if (shapes.empty()) {
        const auto& l = lines();
        for (size_t i = 0; i < n && i < l.size(); ++i) cover_[i] = l[i] ? 255 : 0;
        return cover_;
    }
    // Nine samples per pixel. A 1200 x 800 mask takes a temporary grid of 3600 x 2400, or
    // 8,640,000 bytes.
    constexpr int kFine = 3;
    const int fw = width * kFine, fh = height * kFine;
    std::vector<uint8_t> fine(size_t(fw) * size_t(fh), 0);
    // Works on a copy, since the shape is scaled in place. Angles do not scale, and a width of 0
    // stays 0, so it still picks up the scaled default.
    for (Shape s : shapes) {
        s.center *= float(kFine);
        s.radii *= float(kFine);
        for (auto& p : s.points) p *= float(kFine);
        s.width *= float(kFine);
        drawShape(s, lineWidth * float(kFine), fw, fh, fine);
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int sum = 0;
            for (int dy = 0; dy < kFine; ++dy) {
                const uint8_t* row = fine.data() + size_t(y * kFine + dy) * size_t(fw) + size_t(x * kFine);
                for (int dx = 0; dx < kFine; ++dx) sum += row[dx];
            }
            // The sum runs from 0 to 9: 4 covered samples give 4 * 255 / 9 = 113, and all 9 give
            // exactly 255.
            cover_[size_t(y) * size_t(width) + size_t(x)] = uint8_t(sum * 255 / (kFine * kFine));
        }
    return cover_;
}

bool Mask::isLine(int x, int y) const {
    // Points outside the mask are not lines. The check also keeps the index below in range.
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    return lines()[size_t(y) * size_t(width) + size_t(x)] != 0;
}

std::shared_ptr<Mask> Mask::fromPixels(std::string name, int width, int height, const std::vector<uint8_t>& rgba) {
    auto m = std::make_shared<Mask>();
    m->name = std::move(name);
    m->width = width;
    m->height = height;
    size_t n = size_t(std::max(0, width)) * size_t(std::max(0, height));
    m->lines_.assign(n, 0);
    // A buffer shorter than the size promises leaves the remaining pixels as not lines, instead of
    // reading past its end.
    for (size_t i = 0; i < n && i * 4 + 3 < rgba.size(); ++i) {
        const uint8_t* p = &rgba[i * 4];
        // Rec. 601 weights, scaled by 1000.
        int luma = (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
        // Opaque pure red has a luma of 76 and is a line; pure green has 149 and is not.
        m->lines_[i] = luma < 128 && p[3] >= 128 ? 1 : 0;
    }
    m->drawn_ = true;
    return m;
}

// A bad size, lineWidth or shape list refuses the mask at the first problem, while a bad shape
// costs only itself. A list without one usable shape therefore still gives a mask, with no lines.
std::shared_ptr<Mask> parseMask(const std::string& name, const nlohmann::json& doc, std::string& error,
                                std::vector<std::string>& warnings) {
    if (!doc.is_object()) {
        error = "should be an object with width, height and shapes";
        return nullptr;
    }
    auto m = std::make_shared<Mask>();
    m->name = name;
    auto dim = [&](const char* key, int& out) {
        auto it = doc.find(key);
        // A value written as 800.0 is refused, as JSON reads it as a float. The upper limit also
        // bounds the grid in lineCover() to 24576 pixels a side.
        if (it == doc.end() || !it->is_number_integer() || it->get<int>() <= 0 || it->get<int>() > 8192) {
            error = std::string("\"") + key + "\" should be a whole number of pixels from 1 to 8192";
            return false;
        }
        out = it->get<int>();
        return true;
    };
    if (!dim("width", m->width) || !dim("height", m->height)) return nullptr;
    if (doc.contains("lineWidth") && (!number(doc, "lineWidth", m->lineWidth) || m->lineWidth <= 0.f)) {
        error = "\"lineWidth\" should be a positive number";
        return nullptr;
    }
    auto shapes = doc.find("shapes");
    if (shapes == doc.end() || !shapes->is_array()) {
        error = "needs \"shapes\", a list";
        return nullptr;
    }
    for (size_t i = 0; i < shapes->size(); ++i) {
        // Fresh for each entry, so values read from a refused shape cannot leak into the next.
        Mask::Shape s;
        std::string problem = parseShape((*shapes)[i], s);
        if (!problem.empty()) {
            warnings.push_back("shape " + std::to_string(i) + ": " + problem);
            continue;
        }
        m->shapes.push_back(std::move(s));
    }
    return m;
}

int loadMaskFolder(AssetCatalog& catalog, const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A missing folder is not an error: it simply adds no masks.
    if (!fs::is_directory(folder, ec)) return 0;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory order is unspecified; sorting makes the masks go into the catalogue in the same
    // order everywhere.
    std::sort(files.begin(), files.end());
    int added = 0;
    for (const fs::path& file : files) {
        std::ifstream in(file);
        // With exceptions turned off, bad text comes back as a discarded value, so one broken file
        // does not stop the rest.
        nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        if (doc.is_discarded()) {
            Log::error(file.string() + ": not valid JSON; the mask is skipped");
            continue;
        }
        std::string error;
        std::vector<std::string> warnings;
        auto mask = parseMask(file.stem().string(), doc, error, warnings);
        for (const auto& w : warnings) Log::error(file.string() + ": " + w + "; the shape is left out");
        if (!mask) {
            Log::error(file.string() + ": " + error + "; the mask is skipped");
            continue;
        }
        catalog.add(Mask::kKind, mask);
        ++added;
    }
    return added;
}

}  // namespace platform
