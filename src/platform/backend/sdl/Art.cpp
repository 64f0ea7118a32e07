/*
 * Turns JSON shape descriptions into RGBA pixels in software. Each shape is checked and flattened
 * into closed outlines in device pixels; a stroke or outline becomes many small discs and quads.
 * The filler measures how much of each pixel those outlines cover, keeps that in a scratch mask,
 * and blends one colour through the mask into a float canvas shared by all shapes. Shapes
 * therefore paint over one another in list order. The canvas holds premultiplied colour until the
 * end, when it is divided by alpha and rounded to bytes.
 */
#include "platform/backend/sdl/Art.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::sdl {

using nlohmann::json;

namespace {

// Rows sampled per pixel; horizontal coverage is measured exactly.
constexpr int kSubRows = 5;

// Gives 0 to 15, or -1 for a character that is no hex digit, so callers must test for a negative
// before combining digits.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Writes `out` only on success, so a caller's default survives a failure. A missing key is an
// error here, which is why optional keys are tested with contains() first.
bool number(const json& shape, const char* key, float& out, std::string& error) {
    auto it = shape.find(key);
    if (it == shape.end() || !it->is_number()) {
        error = std::string("'") + key + "' must be a number";
        return false;
    }
    out = it->get<float>();
    return true;
}

// Has three outcomes: true with a colour, false with `error` untouched when the key is absent, and
// false with `error` set when the value is bad. Callers tell the last two apart by error.empty(),
// so `error` must be empty on entry.
bool colorOf(const json& shape, const char* key, Color& out, std::string& error) {
    auto it = shape.find(key);
    if (it == shape.end()) return false;
    if (!it->is_string() || !parseHexColor(it->get<std::string>(), out)) {
        error = std::string("'") + key + "' must be a colour like \"#ff8800\" or \"#ff880080\"";
        return false;
    }
    return true;
}

// Appends to `out` and may leave some points in it when a later pair is bad. An empty list is
// accepted.
bool pointsOf(const json& shape, std::vector<std::pair<float, float>>& out, std::string& error) {
    auto it = shape.find("points");
    if (it == shape.end() || !it->is_array()) {
        error = "'points' must be a list of [x, y] pairs";
        return false;
    }
    for (const json& p : *it) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
            error = "'points' must be a list of [x, y] pairs";
            return false;
        }
        out.emplace_back(p[0].get<float>(), p[1].get<float>());
    }
    return true;
}

// Picks enough chords for each to span about 3 device pixels of the circumference. Radius 10 gives
// 62.8 / 3, rounded up to 21; radius 5 would give 11 and is raised to 16; beyond a radius of about
// 122 the count stays at 256.
int segmentsFor(float radius) {
    return std::clamp(int(std::ceil(2.f * std::numbers::pi_v<float> * radius / 3.f)), 16, 256);
}

// Adds one horizontal span to a row of pixel coverage, with the end pixels counted by the fraction
// covered. From 1.25 to 3.5 at weight 0.2, pixel 1 gains 0.15, pixel 2 gains 0.2 and pixel 3 gains
// 0.1. Parts outside 0..bw are cut off.
void addSpan(float* acc, int bw, float x0, float x1, float weight) {
    x0 = std::max(x0, 0.f);
    x1 = std::min(x1, float(bw));
    if (x1 <= x0) return;
    int i0 = int(x0), i1 = int(x1);
    if (i0 == i1) {
        acc[i0] += (x1 - x0) * weight;
        return;
    }
    acc[i0] += (float(i0 + 1) - x0) * weight;
    for (int i = i0 + 1; i < i1; ++i) acc[i] += weight;
    // A span clipped at the right border has i1 == bw, one past the row, and there is nothing left
    // to add there.
    if (i1 < bw) acc[i1] += (x1 - float(i1)) * weight;
}

}  // namespace

// Looks at the alpha bytes alone, at offsets 3, 7, 11 and so on. An image without pixels counts as
// opaque.
bool Pixels::opaque() const {
    for (size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] != 255) return false;
    return true;
}

// Leaves `out` alone unless the whole text is valid. With six digits the fourth component keeps
// its initial 1, so "#ff8800" becomes (1, 0.533, 0, 1).
bool parseHexColor(const std::string& text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    float c[4] = {1.f, 1.f, 1.f, 1.f};
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        int hi = hexDigit(text[1 + i * 2]), lo = hexDigit(text[2 + i * 2]);
        if (hi < 0 || lo < 0) return false;
        c[i] = float(hi * 16 + lo) / 255.f;
    }
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
}

// Negative sizes become 0, which gives an empty canvas. The zero fill is fully transparent black.
ArtCanvas::ArtCanvas(int width, int height, float scale)
    : width_(std::max(0, width)), height_(std::max(0, height)), scale_(scale) {
    rgba_.assign(size_t(width_) * size_t(height_) * 4, 0.f);
}

// Appends separate closed polygons that overlap on purpose; fillPaths merges them by maximum, so
// the overlaps do not show even in a translucent colour. A single point gives one dot.
void ArtCanvas::strokePath(const Path& pts, bool closed, float width, std::vector<Path>& out) const {
    float r = width * 0.5f;
    // Written as a negated comparison so that a NaN width is turned away along with zero and
    // negative ones.
    if (!(r > 0.f) || pts.empty()) return;
    // Round joins and caps: a disc at every point, a quad along every segment.
    size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        Path disc;
        int segs = segmentsFor(r);
        for (int k = 0; k < segs; ++k) {
            float a = 2.f * std::numbers::pi_v<float> * float(k) / float(segs);
            disc.emplace_back(pts[i].first + r * std::cos(a), pts[i].second + r * std::sin(a));
        }
        out.push_back(std::move(disc));
        // An open path has no segment from its last point back to the first; a closed one goes on
        // and wraps round through the modulo below.
        if (i + 1 == n && !closed) break;
        auto [ax, ay] = pts[i];
        auto [bx, by] = pts[(i + 1) % n];
        float dx = bx - ax, dy = by - ay, len = std::hypot(dx, dy);
        // Coinciding points have no direction to divide by, and the disc already covers the spot.
        if (len < 1e-6f) continue;
        // The segment's normal, stretched to half the stroke width. From (0, 0) to (10, 0) with r
        // = 2 it is (0, 2), so the quad runs from y = 2 to y = -2.
        float nx = -dy / len * r, ny = dx / len * r;
        out.push_back({{ax + nx, ay + ny}, {bx + nx, by + ny}, {bx - nx, by - ny}, {ax - nx, ay - ny}});
    }
}

// Works inside the bounding box of all the paths, clipped to the canvas, so a small shape costs
// little on a large image. Within one path the nonzero winding rule decides what is inside.
void ArtCanvas::fillPaths(const std::vector<Path>& paths, Color color) {
    float lx = INFINITY, ly = INFINITY, hx = -INFINITY, hy = -INFINITY;
    for (const Path& p : paths)
        for (auto [x, y] : p) {
            lx = std::min(lx, x), ly = std::min(ly, y);
            hx = std::max(hx, x), hy = std::max(hy, y);
        }
    int bx0 = std::max(0, int(std::floor(lx))), by0 = std::max(0, int(std::floor(ly)));
    int bx1 = std::min(width_, int(std::ceil(hx)) + 1), by1 = std::min(height_, int(std::ceil(hy)) + 1);
    if (bx1 <= bx0 || by1 <= by0 || color.a <= 0.f) return;
    int bw = bx1 - bx0, bh = by1 - by0;
    // The mask is refilled with zeros for each call and covers the box only, so its index is
    // relative to bx0 and by0.
    mask_.assign(size_t(bw) * size_t(bh), 0.f);

    struct Edge {
        float x0, y0, x1, y1;
        int dir;
    };
    std::vector<Edge> edges;
    std::vector<std::pair<float, int>> cross;
    std::vector<float> acc(static_cast<size_t>(bw));
    for (const Path& p : paths) {
        edges.clear();
        float py0 = INFINITY, py1 = -INFINITY;
        for (size_t i = 0; i < p.size(); ++i) {
            auto [ax, ay] = p[i];
            auto [bx, by] = p[(i + 1) % p.size()];
            py0 = std::min(py0, ay), py1 = std::max(py1, ay);
            // A horizontal edge bounds no sub-row, and it would divide by zero in the crossing
            // formula.
            if (ay == by) continue;
            // Edges are stored top end first so the range test below stays simple; `dir` remembers
            // which way the outline really ran. Their x is relative to the box, as `acc` is.
            if (ay < by)
                edges.push_back({ax - float(bx0), ay, bx - float(bx0), by, 1});
            else
                edges.push_back({bx - float(bx0), by, ax - float(bx0), ay, -1});
        }
        int r0 = std::max(by0, int(std::floor(py0))), r1 = std::min(by1, int(std::ceil(py1)) + 1);
        for (int y = r0; y < r1; ++y) {
            std::fill(acc.begin(), acc.end(), 0.f);
            bool any = false;
            for (int k = 0; k < kSubRows; ++k) {
                // Samples lie at the middle of each fifth of the row: y + 0.1, 0.3, 0.5, 0.7 and
                // 0.9.
                float ys = float(y) + (float(k) + 0.5f) / float(kSubRows);
                cross.clear();
                // The range includes the top end and excludes the bottom one, so a sample that
                // hits a vertex shared by two stacked edges counts one crossing, not two.
                for (const Edge& e : edges)
                    if (ys >= e.y0 && ys < e.y1)
                        cross.emplace_back(e.x0 + (ys - e.y0) / (e.y1 - e.y0) * (e.x1 - e.x0), e.dir);
                if (cross.size() < 2) continue;
                std::sort(cross.begin(), cross.end());
                int winding = 0;
                for (size_t i = 0; i + 1 < cross.size(); ++i) {
                    // The winding after crossing i holds up to crossing i + 1, so that gap is
                    // filled while the sum is not zero. Two nested outlines in the same direction
                    // give 1, 2, 1 and stay solid; opposite directions give 1, 0, 1 and leave a
                    // hole.
                    winding += cross[i].second;
                    if (winding != 0) {
                        addSpan(acc.data(), bw, cross[i].first, cross[i + 1].first, 1.f / float(kSubRows));
                        any = true;
                    }
                }
            }
            if (!any) continue;
            float* m = &mask_[size_t(y - by0) * size_t(bw)];
            // The cap absorbs rounding when five fifths add up to slightly over 1. Taking the
            // maximum means a disc and a quad that each cover 0.6 of a pixel leave 0.6, not 1.2.
            for (int x = 0; x < bw; ++x) m[x] = std::max(m[x], std::min(acc[size_t(x)], 1.f));
        }
    }
    for (int y = 0; y < bh; ++y) {
        const float* m = &mask_[size_t(y) * size_t(bw)];
        float* d = &rgba_[(size_t(y + by0) * size_t(width_) + size_t(bx0)) * 4];
        for (int x = 0; x < bw; ++x, d += 4) {
            // Source-over blending on premultiplied colour. Red at a = 0.5 on an empty pixel
            // stores (0.5, 0, 0, 0.5); the same again gives 0.75 in red and alpha.
            float a = m[x] * color.a;
            if (a <= 0.f) continue;
            float k = 1.f - a;
            d[0] = color.r * a + d[0] * k;
            d[1] = color.g * a + d[1] * k;
            d[2] = color.b * a + d[2] * k;
            d[3] = a + d[3] * k;
        }
    }
}

// Reads and checks all the values before painting, so a rejected shape leaves the canvas as it
// was. `error` has to be empty on entry, because an absent colour is recognised by it staying
// empty.
bool ArtCanvas::drawShape(const json& shape, std::string& error) {
    if (!shape.is_object() || !shape.contains("type") || !shape["type"].is_string()) {
        error = "a shape needs a \"type\": rect, roundrect, circle, ellipse, polygon or stroke";
        return false;
    }
    const std::string type = shape["type"].get<std::string>();
    const float s = scale_;
    Path outline;
    bool closed = true;
    Color fill, edge;
    bool hasFill = colorOf(shape, "fill", fill, error);
    if (!error.empty()) return false;
    bool hasEdge = colorOf(shape, "outline", edge, error);
    if (!error.empty()) return false;
    // In sprite pixels, like the other lengths; it is scaled when the stroke is built.
    float edgeWidth = 4.f;
    if (shape.contains("width") && !number(shape, "width", edgeWidth, error)) return false;

    auto ellipse = [&](float cx, float cy, float rx, float ry) {
        // The count follows the larger radius in device pixels, so a flat ellipse or a high scale
        // does not look angular.
        int segs = segmentsFor(std::max(rx, ry) * s);
        for (int k = 0; k < segs; ++k) {
            float a = 2.f * std::numbers::pi_v<float> * float(k) / float(segs);
            outline.emplace_back((cx + rx * std::cos(a)) * s, (cy + ry * std::sin(a)) * s);
        }
    };
    if (type == "rect" || type == "roundrect") {
        float x, y, w, h, r = 0.f;
        if (!number(shape, "x", x, error) || !number(shape, "y", y, error) || !number(shape, "w", w, error) ||
            !number(shape, "h", h, error))
            return false;
        if (type == "roundrect" && shape.contains("r") && !number(shape, "r", r, error)) return false;
        // The radius stops at half the shorter side, where two corner arcs meet. With w = 40 and h
        // = 20, an r of 15 becomes 10.
        r = std::clamp(r, 0.f, std::min(w, h) * 0.5f);
        if (r <= 0.f) {
            outline = {{x * s, y * s}, {(x + w) * s, y * s}, {(x + w) * s, (y + h) * s}, {x * s, (y + h) * s}};
        } else {
            // A corner is a quarter of a circle: a device radius of 10 gives 21 / 4 = 5 chords.
            int segs = std::max(4, segmentsFor(r * s) / 4);
            // Corner centres run top right, bottom right, bottom left, top left. With y down, the
            // angle for corner c starts at (c - 1) * 90 degrees, so each arc ends where the next
            // straight side begins.
            const float cx[4] = {x + w - r, x + w - r, x + r, x + r};
            const float cy[4] = {y + r, y + h - r, y + h - r, y + r};
            for (int c = 0; c < 4; ++c) {
                float base = float(c - 1) * std::numbers::pi_v<float> * 0.5f;
                // Both ends of the arc are included; the straight sides are simply the joins
                // between one corner's last point and the next one's first.
                for (int k = 0; k <= segs; ++k) {
                    float a = base + std::numbers::pi_v<float> * 0.5f * float(k) / float(segs);
                    outline.emplace_back((cx[c] + r * std::cos(a)) * s, (cy[c] + r * std::sin(a)) * s);
                }
            }
        }
    } else if (type == "circle") {
        float x, y, r;
        if (!number(shape, "x", x, error) || !number(shape, "y", y, error) || !number(shape, "r", r, error))
            return false;
        ellipse(x, y, r, r);
    } else if (type == "ellipse") {
        float x, y, rx, ry;
        if (!number(shape, "x", x, error) || !number(shape, "y", y, error) || !number(shape, "rx", rx, error) ||
            !number(shape, "ry", ry, error))
            return false;
        ellipse(x, y, rx, ry);
    } else if (type == "polygon" || type == "stroke") {
        if (!pointsOf(shape, outline, error)) return false;
        for (auto& p : outline) p = {p.first * s, p.second * s};
        if (type == "stroke") {
            // A stroke is an open line: a "fill" entry is dropped, and "color" takes the place of
            // any "outline".
            closed = false;
            hasFill = false;
            if (!colorOf(shape, "color", edge, error)) {
                if (error.empty()) error = "a stroke needs a \"color\"";
                return false;
            }
            hasEdge = true;
        }
    } else {
        error = "unknown shape type '" + type + "' (rect, roundrect, circle, ellipse, polygon, stroke)";
        return false;
    }
    // The fill goes first because the outline is centred on the edge, and its inner half must
    // cover the fill. Fewer than three points enclose no area, though an outline can still be
    // drawn.
    if (hasFill && outline.size() >= 3) fillPaths({outline}, fill);
    if (hasEdge) {
        std::vector<Path> parts;
        strokePath(outline, closed, edgeWidth * s, parts);
        fillPaths(parts, edge);
    }
    return true;
}

// Takes positions and sizes in device pixels, so `scale_` plays no part. `pitch` is the byte
// distance between coverage rows and may exceed `w`. Whatever falls outside the canvas is skipped,
// so x and y may be negative.
void ArtCanvas::drawCoverage(const uint8_t* coverage, int w, int h, int pitch, int x, int y, Color color) {
    for (int row = 0; row < h; ++row) {
        int ty = y + row;
        if (ty < 0 || ty >= height_) continue;
        for (int col = 0; col < w; ++col) {
            int tx = x + col;
            if (tx < 0 || tx >= width_) continue;
            float a = float(coverage[row * pitch + col]) / 255.f * color.a;
            if (a <= 0.f) continue;
            float* d = &rgba_[(size_t(ty) * size_t(width_) + size_t(tx)) * 4];
            float k = 1.f - a;
            d[0] = color.r * a + d[0] * k;
            d[1] = color.g * a + d[1] * k;
            d[2] = color.b * a + d[2] * k;
            d[3] = a + d[3] * k;
        }
    }
}

// Divides the colour by alpha again and rounds to bytes: stored (0.5, 0, 0, 0.5) comes out as 255,
// 0, 0, 128.
Pixels ArtCanvas::pixels() const {
    Pixels out;
    out.width = width_;
    out.height = height_;
    out.rgba.resize(rgba_.size());
    for (size_t i = 0; i < rgba_.size(); i += 4) {
        float a = rgba_[i + 3];
        auto byte = [](float v) { return uint8_t(std::clamp(v * 255.f + 0.5f, 0.f, 255.f)); };
        // An almost transparent pixel has no colour worth recovering, and dividing would blow up
        // rounding noise; it becomes black.
        float inv = a > 1e-6f ? 1.f / a : 0.f;
        out.rgba[i] = byte(rgba_[i] * inv);
        out.rgba[i + 1] = byte(rgba_[i + 1] * inv);
        out.rgba[i + 2] = byte(rgba_[i + 2] * inv);
        out.rgba[i + 3] = byte(a);
    }
    return out;
}

// Sizes are rounded up so a fractional scale cuts nothing off: 33 pixels at 1.5 make 50. A null
// list gives a blank image without an error; another value that is not a list gives a blank image
// and one error.
Pixels rasteriseShapes(const json& shapes, int width, int height, float scale, std::vector<std::string>& errors) {
    ArtCanvas canvas(int(std::ceil(float(width) * scale)), int(std::ceil(float(height) * scale)), scale);
    if (shapes.is_array()) {
        for (size_t i = 0; i < shapes.size(); ++i) {
            // Fresh for each shape, since drawShape would take an old message for a new failure.
            std::string error;
            if (!canvas.drawShape(shapes[i], error)) errors.push_back("shapes[" + std::to_string(i) + "]: " + error);
        }
    } else if (!shapes.is_null()) {
        errors.push_back("'shapes' must be a list");
    }
    return canvas.pixels();
}

}  // namespace platform::sdl
