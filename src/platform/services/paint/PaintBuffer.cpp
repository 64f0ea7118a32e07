/*
 * Keeps an RGBA picture split into regions by its line pixels, and paints strokes, fills and
 * clears that stay off the lines. reset() comes first: it sets the size, colours and region labels
 * and drops the history. Each edit is one undo step: beginStep() opens it, tiles are copied before
 * their first change, and commitStep() keeps the step only if a pixel changed. A stroke spans
 * beginStroke(), strokeTo() and endStroke(); other edits end an open stroke before they change
 * pixels. touched() follows when pixels have changed.
 */
#include "platform/services/paint/PaintBuffer.h"

#include "platform/services/paint/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace platform {

namespace {
// Rounds to the nearest step after clamping: 0.5 becomes 127.5 and then 128.
uint8_t channel(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// Copies the bytes in memory order, so four channels can be compared or stored at once. The number
// differs between byte orders, so it is only good for comparing and for unpack().
uint32_t pack(Pixel p) {
    uint32_t v;
    std::memcpy(&v, &p, sizeof v);
    return v;
}

Pixel unpack(uint32_t v) {
    uint8_t b[4];
    std::memcpy(b, &v, sizeof b);
    return {b[0], b[1], b[2], b[3]};
}
}  // namespace

Pixel Pixel::from(const Color& c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

PaintBuffer::PaintBuffer() : texture_(std::make_shared<TextureData>()) {}

// `i` counts pixels, not bytes, and is not checked. memcpy is used because the byte vector is not
// an array of uint32_t.
uint32_t PaintBuffer::load(size_t i) const {
    uint32_t v;
    std::memcpy(&v, texture_->rgba.data() + i * 4, sizeof v);
    return v;
}

void PaintBuffer::store(size_t i, uint32_t value) { std::memcpy(texture_->rgba.data() + i * 4, &value, sizeof value); }

void PaintBuffer::reset(int width, int height, Pixel background, const std::vector<uint8_t>* lines, Pixel lineColor) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    background_ = background;
    size_t n = size_t(width_) * size_t(height_);
    texture_->width = width_;
    texture_->height = height_;
    texture_->rgba.resize(n * 4);
    uint32_t bg = pack(background), line = pack(lineColor);
    // A line map of the wrong size is ignored as if there were none: the picture then becomes a
    // single region, number 0.
    bool masked = lines && lines->size() == n;
    for (size_t i = 0; i < n; ++i) store(i, masked && (*lines)[i] ? line : bg);
    if (masked) {
        labelRegions(*lines);
    } else {
        regions_.assign(n, 0);
        regionCount_ = n ? 1 : 0;
    }
    // Rounded up, so a partial tile at the right or bottom edge counts. saveTile() and undo() cut
    // such tiles down to the pixels that exist.
    tilesX_ = (width_ + kTile - 1) / kTile;
    tilesY_ = (height_ + kTile - 1) / kTile;
    // 0 means not saved yet. It cannot match a running step, because beginStep() raises serial_ to
    // at least 1 first.
    tileSaved_.assign(size_t(tilesX_) * size_t(tilesY_), 0);
    serial_ = 0;
    history_.clear();
    current_ = {};
    inStep_ = stroking_ = false;
    // Drops what an unfinished soft stroke left behind; paintSoftSegment() allocates both buffers
    // again when it finds the size wrong.
    cover_.clear();
    before_.clear();
    touched();
}

// Flood fill by horizontal runs. Each unlabelled pixel met in reading order starts a new region,
// so labels run from 0 without gaps. An explicit stack is used because large areas would recurse
// too deeply.
void PaintBuffer::labelRegions(const std::vector<uint8_t>& lines) {
    // A working mark that must differ from kLine and from the labels. None is left at the end,
    // since the scan visits each pixel.
    constexpr int32_t kUnset = -3;
    size_t n = lines.size();
    regions_.resize(n);
    for (size_t i = 0; i < n; ++i) regions_[i] = lines[i] ? kLine : kUnset;
    regionCount_ = 0;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (regions_[offset(x, y)] != kUnset) continue;
            int label = regionCount_++;
            stack.assign(1, {x, y});
            while (!stack.empty()) {
                auto [sx, sy] = stack.back();
                stack.pop_back();
                size_t row = offset(0, sy);
                // The same run can be seeded from above and from below; whichever seed is popped
                // second finds it labelled.
                if (regions_[row + size_t(sx)] != kUnset) continue;
                int l = sx, r = sx;
                while (l > 0 && regions_[row + size_t(l - 1)] == kUnset) --l;
                while (r < width_ - 1 && regions_[row + size_t(r + 1)] == kUnset) ++r;
                for (int i = l; i <= r; ++i) regions_[row + size_t(i)] = label;
                // Looks straight up and down only, within l to r. Areas that touch just at a
                // corner stay apart, so a one-pixel diagonal line still separates two regions.
                for (int ny : {sy - 1, sy + 1}) {
                    if (ny < 0 || ny >= height_) continue;
                    size_t nrow = offset(0, ny);
                    bool run = false;
                    for (int i = l; i <= r; ++i) {
                        bool open = regions_[nrow + size_t(i)] == kUnset;
                        // One seed per open run is enough, as it widens to the full run when
                        // popped. Open, open, line, open pushes two seeds.
                        if (open && !run) stack.emplace_back(i, ny);
                        run = open;
                    }
                }
            }
        }
    }
}

Pixel PaintBuffer::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    Pixel p;
    std::memcpy(&p, texture_->rgba.data() + offset(x, y) * 4, sizeof p);
    return p;
}

// Compares with the background instead of tracking strokes, so a pixel painted in exactly the
// background colour counts as unpainted. Line pixels are left out.
int PaintBuffer::paintedCount() const {
    const uint32_t bg = pack(background_);
    int n = 0;
    for (size_t i = 0, end = regions_.size(); i < end; ++i)
        if (regions_[i] >= 0 && load(i) != bg) ++n;
    return n;
}

int PaintBuffer::regionAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kOutside;
    return regions_[offset(x, y)];
}

// ---- strokes -----------------------------------------------------------------------------

int PaintBuffer::regionNear(glm::vec2 at, float radius) const {
    // The pixel under the point wins at once. If it is a line or outside, the search takes the
    // region whose pixel centre is nearest within the radius, or gives kLine when there is none.
    int cx = int(std::floor(at.x)), cy = int(std::floor(at.y));
    if (int r = regionAt(cx, cy); r >= 0) return r;
    int best = kLine;
    // Distances are compared squared, which avoids a root per pixel. A centre exactly at the
    // radius still counts, and on a tie the later pixel in the scan wins.
    float bestD = radius * radius;
    int x0 = std::max(0, int(std::floor(at.x - radius))), x1 = std::min(width_ - 1, int(std::ceil(at.x + radius)));
    int y0 = std::max(0, int(std::floor(at.y - radius))), y1 = std::min(height_ - 1, int(std::ceil(at.y + radius)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            int r = regions_[offset(x, y)];
            if (r < 0) continue;
            glm::vec2 d = glm::vec2(float(x) + 0.5f, float(y) + 0.5f) - at;
            float d2 = glm::dot(d, d);
            if (d2 <= bestD) {
                bestD = d2;
                best = r;
            }
        }
    return best;
}

int PaintBuffer::regionAlong(glm::vec2 from, glm::vec2 to) const {
    // Samples lie at most a pixel apart: a length of 2.5 gives 3 steps. At least one step avoids
    // dividing by zero when both points are the same.
    int steps = std::max(1, int(std::ceil(glm::length(to - from))));
    for (int i = 0; i <= steps; ++i) {
        glm::vec2 p = from + (to - from) * (float(i) / float(steps));
        int r = regionAt(int(std::floor(p.x)), int(std::floor(p.y)));
        if (r >= 0) return r;
    }
    return kLine;
}

void PaintBuffer::paintSegment(glm::vec2 a, glm::vec2 b) {
    if (strokeRegion_ < 0 || width_ == 0 || height_ == 0) return;
    float r = radius_;
    // Must run before the first store, or undo would copy back painted pixels. The box is rounded
    // outwards; saveTiles() trims it to the picture.
    saveTiles(int(std::floor(std::min(a.x, b.x) - r)), int(std::floor(std::min(a.y, b.y) - r)),
              int(std::ceil(std::max(a.x, b.x) + r)), int(std::ceil(std::max(a.y, b.y) + r)));
    const int32_t region = strokeRegion_;
    const uint32_t colour = colour_;
    bool changed = false;
    raster::capsuleSpans(a, b, r, width_, height_, [&](int y, int x0, int x1) {
        size_t row = offset(0, y);
        for (int x = x0; x <= x1; ++x) {
            size_t i = row + size_t(x);
            // The region test stops paint at a line even where the brush reaches past it. The
            // colour test means that going over the same colour again makes no undo step.
            if (regions_[i] == region && load(i) != colour) {
                store(i, colour);
                changed = true;
            }
        }
    });
    if (changed) {
        changed_ = true;
        touched();
    }
}

// Keeps, for the whole stroke, the strongest cover each pixel has had and its colour from before
// the stroke. Each change is mixed afresh from that colour, so overlapping segments do not build
// up into a darker edge.
void PaintBuffer::paintSoftSegment(glm::vec2 a, glm::vec2 b) {
    if (strokeRegion_ < 0 || width_ == 0 || height_ == 0) return;
    const float half = softEdge_ * 0.5f;
    // The soft band is centred on the radius. For radius 10 and soft edge 4, cover is full up to
    // 8, one half at 10 and zero at 12.
    const float outer = radius_ + half;
    saveTiles(int(std::floor(std::min(a.x, b.x) - outer)), int(std::floor(std::min(a.y, b.y) - outer)),
              int(std::ceil(std::max(a.x, b.x) + outer)), int(std::ceil(std::max(a.y, b.y) + outer)));
    if (cover_.size() != size_t(width_) * size_t(height_)) {
        cover_.assign(size_t(width_) * size_t(height_), 0);
        before_.assign(cover_.size(), 0);
    }
    const int32_t region = strokeRegion_;
    const Pixel to = unpack(colour_);
    const glm::vec2 d = b - a;
    const float len2 = glm::dot(d, d);
    bool changed = false;
    raster::capsuleSpans(a, b, outer, width_, height_, [&](int y, int x0, int x1) {
        // Grows the box that clearCover() will wipe. Spans are counted whole, including pixels of
        // other regions.
        coverY0_ = std::min(coverY0_, y);
        coverY1_ = std::max(coverY1_, y);
        coverX0_ = std::min(coverX0_, x0);
        coverX1_ = std::max(coverX1_, x1);
        size_t row = offset(0, y);
        for (int x = x0; x <= x1; ++x) {
            size_t i = row + size_t(x);
            if (regions_[i] != region) continue;
            glm::vec2 p(float(x) + 0.5f, float(y) + 0.5f);
            // Position of the nearest point on the segment, from 0 at a to 1 at b. The dot that
            // starts a stroke has no length, so t stays 0 instead of dividing by zero.
            float t = len2 > 1e-12f ? std::clamp(glm::dot(p - a, d) / len2, 0.f, 1.f) : 0.f;
            float dist = glm::length(p - (a + d * t));
            float c = std::clamp((outer - dist) / std::max(softEdge_, 1e-6f), 0.f, 1.f);
            uint8_t cover = channel(c);
            // Also skips a cover of 0. Past this line cover is at least 1, so before_ is taken
            // once per stroke, while the pixel still has its old colour.
            if (cover <= cover_[i]) continue;
            if (cover_[i] == 0) before_[i] = load(i);
            cover_[i] = cover;
            Pixel from = unpack(before_[i]);
            float k = float(cover) / 255.f;
            auto mix = [k](uint8_t f, uint8_t t_) {
                // Going from 200 to 100 at cover 128 gives k = 0.502 and a result of 150.
                return static_cast<uint8_t>(std::lround(float(f) + (float(t_) - float(f)) * k));
            };
            Pixel out{mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mix(from.a, to.a)};
            uint32_t v = pack(out);
            if (v != load(i)) {
                store(i, v);
                changed = true;
            }
        }
    });
    if (changed) {
        changed_ = true;
        touched();
    }
}

// Wipes only the box the stroke touched, not the whole picture. before_ can keep old values,
// because it is rewritten wherever cover_ is 0. An inverted box means that no soft span was drawn.
void PaintBuffer::clearCover() {
    if (coverX1_ < coverX0_ || coverY1_ < coverY0_ || cover_.empty()) return;
    for (int y = coverY0_; y <= coverY1_; ++y)
        std::fill(cover_.begin() + std::ptrdiff_t(offset(coverX0_, y)),
                  cover_.begin() + std::ptrdiff_t(offset(coverX1_, y)) + 1, uint8_t(0));
    coverX0_ = coverY0_ = std::numeric_limits<int>::max();
    coverX1_ = coverY1_ = -1;
}

void PaintBuffer::beginStroke(glm::vec2 at, float diameter, Pixel colour, float softEdge) {
    // Commits a stroke that is still open, so that it stays an undo step of its own.
    endStroke();
    stroking_ = true;
    // A negative, infinite or NaN edge means a hard brush.
    softEdge_ = std::isfinite(softEdge) ? std::max(0.f, softEdge) : 0.f;
    // An inverted box: the first span replaces all four values through min and max.
    coverX0_ = coverY0_ = std::numeric_limits<int>::max();
    coverX1_ = coverY1_ = -1;
    radius_ = std::max(0.5f, diameter * 0.5f);
    colour_ = pack(colour);
    // May be negative when the stroke starts on a wide line. Nothing is painted then, and
    // strokeTo() looks again.
    strokeRegion_ = regionNear(at, radius_);
    last_ = at;
    // Has to come before painting: saveTiles() does nothing outside a step.
    beginStep();
    if (softEdge_ > 0.f)
        paintSoftSegment(at, at);
    else
        paintSegment(at, at);
}

void PaintBuffer::strokeTo(glm::vec2 to) {
    if (!stroking_) return;
    // Takes the first region met on the way from the last point. Once set, the region holds until
    // the stroke ends, so crossing a line does not paint the other side.
    if (strokeRegion_ < 0) strokeRegion_ = regionAlong(last_, to);
    if (softEdge_ > 0.f)
        paintSoftSegment(last_, to);
    else
        paintSegment(last_, to);
    // Moves on even when nothing was painted, so the next search or segment starts from here.
    last_ = to;
}

void PaintBuffer::endStroke() {
    // Without an open stroke this does nothing, which is why the other edits can call it
    // unconditionally.
    if (!stroking_) return;
    stroking_ = false;
    clearCover();
    commitStep();
}

bool PaintBuffer::restore(int width, int height, const std::vector<uint8_t>& rgba) {
    // Checked before anything else, so a refused picture leaves the open stroke, the pixels and
    // the history as they were.
    if (width != width_ || height != height_ || rgba.size() != size_t(width_) * size_t(height_) * 4) return false;
    endStroke();
    for (size_t i = 0, n = regions_.size(); i < n; ++i) {
        // Line pixels keep the colour that reset() gave them, whatever the given picture holds
        // there.
        if (regions_[i] < 0) continue;
        uint32_t v;
        std::memcpy(&v, rgba.data() + i * 4, sizeof v);
        store(i, v);
    }
    // The saved tiles belong to the replaced picture; undoing one would mix the two.
    history_.clear();
    touched();
    return true;
}

// ---- fill, clear, undo -------------------------------------------------------------------

bool PaintBuffer::fill(int x, int y, Pixel colour, int rim) {
    int region = regionAt(x, y);
    if (region < 0) return false;
    const uint32_t target = load(offset(x, y));
    const uint32_t with = pack(colour);
    // Besides saving work, this is what lets the loop end: a filled pixel must stop matching the
    // target colour, or it would be seeded again and again.
    if (target == with) return false;
    // Ending a stroke changes no pixels, so the target read above still holds.
    endStroke();
    beginStep();
    // A fill spreads over one colour within one region, so both a line and an older stroke of
    // another colour stop it.
    auto open = [&](size_t i) { return regions_[i] == region && load(i) == target; };
    rim = std::clamp(rim, 0, 8);
    std::vector<uint8_t> filled(rim ? size_t(width_) * size_t(height_) : 0, 0);
    std::vector<std::pair<int, int>> stack{{x, y}};
    while (!stack.empty()) {
        auto [sx, sy] = stack.back();
        stack.pop_back();
        size_t row = offset(0, sy);
        if (!open(row + size_t(sx))) continue;
        int l = sx, r = sx;
        while (l > 0 && open(row + size_t(l - 1))) --l;
        while (r < width_ - 1 && open(row + size_t(r + 1))) ++r;
        // Saved run by run, just before the store, so the step copies only tiles that the fill
        // reaches.
        saveTiles(l, sy, r, sy);
        for (int i = l; i <= r; ++i) store(row + size_t(i), with);
        if (rim) std::fill(filled.begin() + std::ptrdiff_t(row) + l, filled.begin() + std::ptrdiff_t(row) + r + 1, 1);
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= height_) continue;
            size_t nrow = offset(0, ny);
            bool run = false;
            for (int i = l; i <= r; ++i) {
                bool o = open(nrow + size_t(i));
                if (o && !run) stack.emplace_back(i, ny);
                run = o;
            }
        }
    }
    // Runs before commitStep(), so a single undo takes back the fill and its rim together.
    if (rim) blendRim(filled, region, target, with, rim);
    changed_ = true;
    commitStep();
    touched();
    ++fillsDone_;
    return true;
}

// Recolours soft stroke edges beside a fill. Such pixels mix the old colour t with the stroke's;
// they become the same mix of the new colour w and the stroke's, so no fringe of the old colour
// remains.
void PaintBuffer::blendRim(const std::vector<uint8_t>& filled, int region, uint32_t target, uint32_t with, int rim) {
    const Pixel t = unpack(target), w = unpack(with);
    auto diff = [](Pixel a, Pixel b, int c) {
        const uint8_t pa[4] = {a.r, a.g, a.b, a.a}, pb[4] = {b.r, b.g, b.b, b.a};
        return float(pa[c]) - float(pb[c]);
    };
    // The pixels within `rim` steps of the fill, nearest first.
    std::vector<uint8_t> dist(filled.size(), 0);
    std::vector<size_t> ring, next, rimPixels;
    for (size_t i = 0; i < filled.size(); ++i)
        if (filled[i]) ring.push_back(i);
    for (int d = 1; d <= rim && !ring.empty(); ++d) {
        next.clear();
        for (size_t i : ring) {
            int px = int(i % size_t(width_)), py = int(i / size_t(width_));
            const int nx[4] = {px - 1, px + 1, px, px}, ny[4] = {py, py, py - 1, py + 1};
            for (int k = 0; k < 4; ++k) {
                if (nx[k] < 0 || ny[k] < 0 || nx[k] >= width_ || ny[k] >= height_) continue;
                size_t j = offset(nx[k], ny[k]);
                // A non-zero dist marks a pixel already reached, so each enters rimPixels once.
                // The walk does not leave the region.
                if (filled[j] || dist[j] || regions_[j] != region) continue;
                dist[j] = uint8_t(d);
                next.push_back(j);
                rimPixels.push_back(j);
            }
        }
        std::swap(ring, next);
    }
    // Each rim pixel as t + k (q − t), q the colour nearby furthest from t: the stroke's own.
    std::vector<std::pair<size_t, uint32_t>> changes;
    // One more than the rim, so that even its outermost pixels can look past the blend towards the
    // solid stroke.
    const int reach = rim + 1;
    for (size_t i : rimPixels) {
        Pixel p = unpack(load(i));
        int px = int(i % size_t(width_)), py = int(i / size_t(width_));
        Pixel q = p;
        float far = 0.f;
        for (int y = std::max(0, py - reach); y <= std::min(height_ - 1, py + reach); ++y)
            for (int x = std::max(0, px - reach); x <= std::min(width_ - 1, px + reach); ++x) {
                size_t j = offset(x, y);
                // Filled pixels already hold the new colour and would mislead the search.
                if (filled[j] || regions_[j] != region) continue;
                Pixel c = unpack(load(j));
                float m = 0.f;
                for (int ch = 0; ch < 4; ++ch) m = std::max(m, std::abs(diff(c, t, ch)));
                if (m > far) {
                    far = m;
                    q = c;
                }
            }
        // Too close to the old colour on each channel for a blend to be told apart. It also keeps
        // len2 above zero for the division below.
        if (far < 48.f) continue;
        float dot = 0.f, len2 = 0.f;
        for (int ch = 0; ch < 4; ++ch) {
            dot += diff(p, t, ch) * diff(q, t, ch);
            len2 += diff(q, t, ch) * diff(q, t, ch);
        }
        // The share of q in p, by projection. With t white, q black and p a grey of 102, k is 0.6;
        // a blue fill (0, 0, 255) then turns that pixel into (0, 0, 102).
        float k = dot / len2;
        // At 0 or less p has nothing of the stroke's colour, and close to 1 it is the stroke
        // itself; both stay as they are.
        if (k <= 0.f || k > 0.996f) continue;
        float residual = 0.f;
        for (int ch = 0; ch < 4; ++ch) residual = std::max(residual, std::abs(diff(p, t, ch) - k * diff(q, t, ch)));
        // Not a blend of the old colour and the stroke's: a colour of its own, left alone.
        if (residual > 20.f) continue;
        auto mix = [k](uint8_t a, uint8_t b) {
            return static_cast<uint8_t>(std::lround(float(a) + (float(b) - float(a)) * k));
        };
        // Collected first and stored after the loop, so that each rim pixel is judged by its
        // neighbours' old colours.
        changes.emplace_back(i, pack(Pixel{mix(w.r, q.r), mix(w.g, q.g), mix(w.b, q.b), mix(w.a, q.a)}));
    }
    for (auto [i, v] : changes) {
        int px = int(i % size_t(width_)), py = int(i / size_t(width_));
        saveTiles(px, py, px, py);
        store(i, v);
    }
}

bool PaintBuffer::clear() {
    endStroke();
    beginStep();
    const uint32_t bg = pack(background_);
    for (int ty = 0; ty < tilesY_; ++ty)
        for (int tx = 0; tx < tilesX_; ++tx) {
            int x0 = tx * kTile, y0 = ty * kTile;
            int x1 = std::min(width_, x0 + kTile), y1 = std::min(height_, y0 + kTile);
            bool saved = false;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    size_t i = offset(x, y);
                    // Lines are left alone, and a pixel already in the background colour does not
                    // make its tile worth saving.
                    if (regions_[i] < 0 || load(i) == bg) continue;
                    if (!saved) {
                        // Called without looking at tileSaved_: the step has just begun and each
                        // tile is visited once, so none is copied twice.
                        saveTile(tx, ty);
                        saved = true;
                    }
                    store(i, bg);
                }
            changed_ = changed_ || saved;
        }
    bool changed = changed_;
    commitStep();
    if (changed) touched();
    return changed;
}

bool PaintBuffer::undo() {
    // Commits an open stroke first, so that stroke is what gets undone.
    endStroke();
    if (history_.empty()) return false;
    Step step = std::move(history_.back());
    history_.pop_back();
    // A tile appears at most once in a step, so the order of copying back does not matter.
    for (const SavedTile& t : step.tiles) {
        int tx = t.index % tilesX_, ty = t.index / tilesX_;
        int x0 = tx * kTile, y0 = ty * kTile;
        // Must match the size worked out in saveTile(), since the rows are packed without gaps.
        int w = std::min(kTile, width_ - x0), h = std::min(kTile, height_ - y0);
        for (int y = 0; y < h; ++y)
            std::memcpy(texture_->rgba.data() + offset(x0, y0 + y) * 4, t.pixels.data() + size_t(y) * size_t(w) * 4,
                        size_t(w) * 4);
    }
    touched();
    return true;
}

// A limit of 0, or below, turns undo off: the history is emptied here, and saveTile() stops making
// copies.
void PaintBuffer::setUndoLimit(int limit) {
    undoLimit_ = std::max(0, limit);
    while (static_cast<int>(history_.size()) > undoLimit_) history_.pop_front();
}

// A new serial marks all tiles as unsaved at once, without clearing the array for each step.
void PaintBuffer::beginStep() {
    inStep_ = true;
    changed_ = false;
    current_ = {};
    if (++serial_ == 0) {
        // After four billion steps the serials wrap: forget which tile saved when.
        std::fill(tileSaved_.begin(), tileSaved_.end(), 0u);
        serial_ = 1;
    }
}

// The corners are inclusive and may lie outside the picture. Tiles already saved in this step are
// skipped, as a second copy would hold pixels the step has changed.
void PaintBuffer::saveTiles(int x0, int y0, int x1, int y1) {
    if (!inStep_ || undoLimit_ == 0) return;
    x0 = std::max(0, x0);
    y0 = std::max(0, y0);
    x1 = std::min(width_ - 1, x1);
    y1 = std::min(height_ - 1, y1);
    // The box lies wholly outside the picture.
    if (x0 > x1 || y0 > y1) return;
    for (int ty = y0 / kTile; ty <= y1 / kTile; ++ty)
        for (int tx = x0 / kTile; tx <= x1 / kTile; ++tx)
            if (tileSaved_[size_t(ty) * size_t(tilesX_) + size_t(tx)] != serial_) saveTile(tx, ty);
}

// Copies the tile as it is now, so it must be called before the step's first change to it.
void PaintBuffer::saveTile(int tx, int ty) {
    if (!inStep_ || undoLimit_ == 0) return;
    size_t index = size_t(ty) * size_t(tilesX_) + size_t(tx);
    tileSaved_[index] = serial_;
    int x0 = tx * kTile, y0 = ty * kTile;
    int w = std::min(kTile, width_ - x0), h = std::min(kTile, height_ - y0);
    SavedTile t{int(index), std::vector<uint8_t>(size_t(w) * size_t(h) * 4)};
    for (int y = 0; y < h; ++y)
        std::memcpy(t.pixels.data() + size_t(y) * size_t(w) * 4, texture_->rgba.data() + offset(x0, y0 + y) * 4,
                    size_t(w) * 4);
    current_.tiles.push_back(std::move(t));
}

void PaintBuffer::commitStep() {
    if (!inStep_) return;
    inStep_ = false;
    // A step that changed nothing is dropped, so undo() does not spend a call on it. Over the
    // limit, the oldest step goes first.
    if (changed_ && undoLimit_ > 0) {
        history_.push_back(std::move(current_));
        while (static_cast<int>(history_.size()) > undoLimit_) history_.pop_front();
    }
    current_ = {};
}

}  // namespace platform
