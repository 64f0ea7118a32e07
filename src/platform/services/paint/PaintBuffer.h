#pragma once

#include "platform/core/Color.h"
#include "platform/core/TextureStore.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace platform {

// One RGBA pixel as the texture stores it.
struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    static Pixel from(const Color& c);
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

// The pixels of a paint canvas and what can be done to them, apart from any engine object so
// tests and benchmarks drive it directly.
//
// Inside the lines: with a mask, line pixels show the mask's line colour and are never
// written; the other pixels fall into regions, the 4-connected areas the lines enclose. A
// stroke keeps to the region it starts in: pixels of other regions under the brush stay as
// they were, so a fast or careless stroke never crosses a line. A stroke that starts on a line
// takes the region of the nearest pixel under the brush that is not a line, or, when the brush
// covers only lines, of the first such pixel its path reaches. A fill changes the 4-connected
// pixels of the tapped pixel's colour within its region, so a region still blank fills whole
// and a line always stops it. Without a mask the whole canvas is one region.
//
// Every stroke, fill and clear is one step of a bounded undo history; a step keeps copies of
// the 32 × 32 tiles it touched, taken before it first changed them.
class PaintBuffer {
public:
    static constexpr int kTile = 32;
    // regionAt() on a line, and off the canvas.
    static constexpr int kLine = -1;
    static constexpr int kOutside = -2;

    PaintBuffer();

    // A blank canvas of `background`; with `lines` (width × height, 1 = line) its regions are
    // worked out and line pixels take `lineColor`. Clears the history; the texture stays the
    // same object, with a new version.
    void reset(int width, int height, Pixel background, const std::vector<uint8_t>* lines = nullptr,
               Pixel lineColor = {0, 0, 0, 255});

    int width() const { return width_; }
    int height() const { return height_; }
    Pixel background() const { return background_; }
    const std::shared_ptr<TextureData>& texture() const { return texture_; }
    Pixel pixel(int x, int y) const;
    int regionAt(int x, int y) const;
    int regionCount() const { return regionCount_; }
    // Pixels off the lines that differ from the background: how much has been painted.
    int paintedCount() const;

    // Brush strokes, in pixel coordinates (x right, y down, pixel centres at i + 0.5); the
    // eraser is a stroke in the background colour. A new stroke ends the one under way.
    // With `softEdge` (pixels) the brush's rim fades over that width, centred on its radius:
    // a pixel takes the strongest cover the stroke gave it, blended over what was there before
    // the stroke, so overlapping samples never darken the rim.
    void beginStroke(glm::vec2 at, float diameter, Pixel colour, float softEdge = 0.f);
    void strokeTo(glm::vec2 to);
    void endStroke();
    bool stroking() const { return stroking_; }
    // The region the current stroke keeps to; kLine while it has not reached one.
    int strokeRegion() const { return strokeRegion_; }

    // Puts back a kept picture of this size (row-major RGBA, top row first): every pixel but
    // the lines, which keep the mask's colour. Clears the history; false, changing nothing, when
    // the size differs.
    bool restore(int width, int height, const std::vector<uint8_t>& rgba);

    // Returns whether any pixel changed. With `rim` (pixels), the soft edges of strokes within
    // that distance of the filled pixels, blends of the old colour and a stroke's, become
    // blends of the new colour and the stroke's, so no pale seam is left around a soft stroke.
    bool fill(int x, int y, Pixel colour, int rim = 0);
    // How many fills have changed pixels since the buffer was made (for a sound per fill).
    uint64_t fillsDone() const { return fillsDone_; }
    bool clear();
    // Takes back the last step (ending a stroke under way first); false when there is none.
    bool undo();
    int undoCount() const { return static_cast<int>(history_.size()); }
    // Keeps at most this many steps (0: none); the oldest go first.
    void setUndoLimit(int limit);
    int undoLimit() const { return undoLimit_; }

private:
    struct SavedTile {
        int index;
        std::vector<uint8_t> pixels;
    };
    struct Step {
        std::vector<SavedTile> tiles;
    };

    size_t offset(int x, int y) const { return size_t(y) * size_t(width_) + size_t(x); }
    uint32_t load(size_t i) const;
    void store(size_t i, uint32_t value);
    void labelRegions(const std::vector<uint8_t>& lines);
    int regionNear(glm::vec2 at, float radius) const;
    int regionAlong(glm::vec2 from, glm::vec2 to) const;
    void paintSegment(glm::vec2 a, glm::vec2 b);
    void paintSoftSegment(glm::vec2 a, glm::vec2 b);
    void blendRim(const std::vector<uint8_t>& filled, int region, uint32_t target, uint32_t with, int rim);
    void clearCover();

    void beginStep();
    // Saves the tiles of pixel rows y0..y1, columns x0..x1 not yet saved in this step.
    void saveTiles(int x0, int y0, int x1, int y1);
    void saveTile(int tx, int ty);
    void commitStep();
    void touched() { ++texture_->version; }

    int width_ = 0, height_ = 0;
    int tilesX_ = 0, tilesY_ = 0;
    Pixel background_;
    std::shared_ptr<TextureData> texture_;
    // Region of each pixel, kLine on lines.
    std::vector<int32_t> regions_;
    int regionCount_ = 0;

    bool stroking_ = false;
    glm::vec2 last_{0.f};
    float radius_ = 0.5f;
    uint32_t colour_ = 0;
    int strokeRegion_ = kLine;
    float softEdge_ = 0.f;
    uint64_t fillsDone_ = 0;
    // Soft strokes: the cover each pixel has had in this stroke, and its colour before it, over
    // the rectangle the stroke has touched.
    std::vector<uint8_t> cover_;
    std::vector<uint32_t> before_;
    int coverX0_ = 0, coverY0_ = 0, coverX1_ = -1, coverY1_ = -1;

    std::deque<Step> history_;
    int undoLimit_ = 10;
    bool inStep_ = false;
    bool changed_ = false;
    Step current_;
    // Serial of the step that last saved each tile.
    std::vector<uint32_t> tileSaved_;
    uint32_t serial_ = 0;
};

}  // namespace platform
