/*
 * Draws strokes and fills into small paint buffers and compares the result with pictures written
 * as text, one letter per pixel. A case sets up its buffer with resetTo, drives it through
 * beginStroke, strokeTo and endStroke or through fill, and reads it back with picture. The undo
 * cases also compare the step count and earlier pixels, because an action that changes nothing
 * must leave no step behind. Soft rims blend into colours that picture shows as '?', so those
 * cases read single pixels instead.
 */
#include "platform/services/paint/PaintBuffer.h"
#include "platform/services/paint/PaintFixtures.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <vector>

using namespace platform;
using namespace paintfx;

namespace {

const Rows kBlank5{
    "...........", "...........", "...........", "...........", "...........",
};
// Two regions, left and right of the line in column 5.
const Rows kSplit{
    ".....#.....", ".....#.....", ".....#.....", ".....#.....", ".....#.....",
};

struct StrokeCase {
    const char* what;
    // Needs at least one entry: the first is passed to beginStroke without a check, the rest go to
    // strokeTo.
    std::vector<glm::vec2> samples;
    float diameter;
    Rows expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StrokeCase. It makes a failing parameter print as its description instead of raw bytes.
void PrintTo(const StrokeCase& c, std::ostream* os) { *os << c.what; }

class StrokeTest : public ::testing::TestWithParam<StrokeCase> {};

TEST_P(StrokeTest, CoversThePixelsUnderTheBrushBetweenSamples) {
    const StrokeCase& c = GetParam();
    PaintBuffer b;
    resetTo(b, kBlank5);
    b.beginStroke(c.samples[0], c.diameter, kRed);
    // A case with one sample skips this loop, so its disc has to come from beginStroke and
    // endStroke alone.
    for (size_t i = 1; i < c.samples.size(); ++i) b.strokeTo(c.samples[i]);
    b.endStroke();
    EXPECT_EQ(picture(b), c.expected) << c.what;
}

// Pixel centres lie at .5. The disc has radius 2.5 around (5.5, 2.5): the centre of pixel (4, 0)
// is √5 ≈ 2.24 away and gets painted, that of pixel (3, 0) is √8 ≈ 2.83 away and stays white. The
// last stroke crosses row 1, turns at x = 30 outside the buffer and comes back along row 3 to
// column 8, so samples off the canvas still have to shape the path.
INSTANTIATE_TEST_SUITE_P(
    Paint, StrokeTest,
    ::testing::Values(StrokeCase{"a single sample stamps a disc",
                                 {{5.5f, 2.5f}},
                                 5.f,
                                 {"....RRR....", "...RRRRR...", "...RRRRR...", "...RRRRR...", "....RRR...."}},
                      // Samples ten pixels apart, as a fast finger gives them: no gaps between them.
                      StrokeCase{"two far samples are joined",
                                 {{0.5f, 2.5f}, {10.5f, 2.5f}},
                                 1.f,
                                 {"...........", "...........", "RRRRRRRRRRR", "...........", "..........."}},
                      StrokeCase{"a diagonal",
                                 {{0.5f, 0.5f}, {4.5f, 4.5f}},
                                 1.f,
                                 {"R..........", ".R.........", "..R........", "...R.......", "....R......"}},
                      StrokeCase{"a stroke off the canvas paints what it crosses",
                                 {{-20.f, 1.5f}, {30.f, 1.5f}, {30.f, 3.5f}, {8.5f, 3.5f}},
                                 1.f,
                                 {"...........", "RRRRRRRRRRR", "...........", "........RRR", "..........."}}));

TEST(PaintBufferTest, StrokeKeepsToTheRegionItStartsIn) {
    struct Case {
        const char* what;
        glm::vec2 from, to;
        float diameter;
        Rows expected;
    };
    // The line fills column 5. In the second case the brush of radius 1.5 at x = 5.4 reaches both
    // sides, but column 4 has its centre 0.9 away and column 6 has it 1.1 away, so the left region
    // wins. In the third, radius 0.5 at x = 5.5 touches line pixels alone, and the region is
    // settled when the path reaches column 6.
    const Case cases[] = {
        {"a wide stroke across the line",
         {1.5f, 2.5f},
         {9.5f, 2.5f},
         3.f,
         {".....#.....", "RRRRR#.....", "RRRRR#.....", "RRRRR#.....", ".....#....."}},
        // Started on the line, nearer the left region's pixels than the right's.
        {"started on the line, the nearest region under the brush",
         {5.4f, 2.5f},
         {1.5f, 2.5f},
         3.f,
         {".....#.....", "RRRRR#.....", "RRRRR#.....", "RRRRR#.....", ".....#....."}},
        // A thin brush on the line covers no region: the path decides.
        {"started on the line with a thin brush, the first region reached",
         {5.5f, 2.5f},
         {9.5f, 2.5f},
         1.f,
         {".....#.....", ".....#.....", ".....#RRRR.", ".....#.....", ".....#....."}},
    };
    for (const Case& c : cases) {
        PaintBuffer b;
        resetTo(b, kSplit);
        b.beginStroke(c.from, c.diameter, kRed);
        b.strokeTo(c.to);
        b.endStroke();
        EXPECT_EQ(picture(b), c.expected) << c.what;
    }
}

TEST(PaintBufferTest, StrokeOnlyOnTheLineChangesNothingAndLeavesNoUndoStep) {
    PaintBuffer b;
    resetTo(b, kSplit);
    // One pixel wide and straight down column 5, so the brush covers line pixels from start to end
    // and no region is ever chosen.
    b.beginStroke({5.5f, 0.5f}, 1.f, kRed);
    b.strokeTo({5.5f, 4.5f});
    b.endStroke();
    EXPECT_EQ(picture(b), kSplit);
    EXPECT_EQ(b.undoCount(), 0);
}

TEST(PaintBufferTest, FillStopsAtTheLinesAndAtOtherColours) {
    PaintBuffer b;
    resetTo(b, {
                   "...........",
                   ".#######...",
                   ".#.....#...",
                   ".#.....#...",
                   ".#.....#...",
                   ".#######...",
                   "...........",
               });
    // The return value tells whether any pixel changed. This fill takes the inside of the box,
    // columns 2 to 6 of rows 2 to 4; the next one starts in the corner and flows all the way round
    // the box.
    EXPECT_TRUE(b.fill(4, 3, kRed));
    EXPECT_TRUE(b.fill(0, 0, kBlue));
    EXPECT_FALSE(b.fill(1, 1, kRed)) << "a tap on a line fills nothing";
    EXPECT_FALSE(b.fill(3, 3, kRed)) << "the same colour again changes nothing";
    EXPECT_FALSE(b.fill(-1, 3, kRed));
    EXPECT_EQ(picture(b), (Rows{
                              "BBBBBBBBBBB",
                              "B#######BBB",
                              "B#RRRRR#BBB",
                              "B#RRRRR#BBB",
                              "B#RRRRR#BBB",
                              "B#######BBB",
                              "BBBBBBBBBBB",
                          }));

    // Without lines, a painted stroke bounds the fill.
    PaintBuffer open;
    resetTo(open, kBlank5);
    // Runs from above the top edge to below the bottom one, so column 4 is blue in all five rows
    // and leaves no gap for the fill to leak through.
    open.beginStroke({4.5f, -1.f}, 1.f, kBlue);
    open.strokeTo({4.5f, 6.f});
    open.endStroke();
    EXPECT_TRUE(open.fill(0, 4, kRed));
    EXPECT_EQ(picture(open), (Rows{"RRRRB......", "RRRRB......", "RRRRB......", "RRRRB......", "RRRRB......"}));
}

TEST(PaintBufferTest, EraserRestoresTheBackgroundWithinItsRegion) {
    PaintBuffer b;
    resetTo(b, kSplit);
    b.fill(0, 0, kRed);
    b.fill(10, 0, kBlue);
    // Erasing is an ordinary stroke in the background colour, so the region rule holds for it too:
    // it starts on the left, and the blue half stays whole although the path runs to column 10.
    b.beginStroke({0.5f, 2.5f}, 1.f, b.background());
    b.strokeTo({10.5f, 2.5f});
    b.endStroke();
    EXPECT_EQ(picture(b), (Rows{"RRRRR#BBBBB", "RRRRR#BBBBB", ".....#BBBBB", "RRRRR#BBBBB", "RRRRR#BBBBB"}));
}

TEST(PaintBufferTest, UndoTakesBackOneStepAtATime) {
    PaintBuffer b;
    resetTo(b, kSplit);
    // Entry i is the picture with i steps done, so it is what must show once step i + 1 is undone.
    std::vector<Rows> seen{picture(b)};
    b.beginStroke({1.5f, 1.5f}, 1.f, kRed);
    b.strokeTo({3.5f, 1.5f});
    // Undo in the middle of a stroke ends it and takes it back whole.
    seen.push_back(picture(b));
    b.strokeTo({3.5f, 3.5f});
    // No endStroke came before this, so undo has to close the open stroke itself; the samples
    // before and after the snapshot go back together.
    EXPECT_TRUE(b.undo());
    EXPECT_EQ(picture(b), seen[0]);
    EXPECT_FALSE(b.stroking());

    b.beginStroke({1.5f, 1.5f}, 1.f, kRed);
    b.strokeTo({3.5f, 1.5f});
    b.endStroke();
    // Replaces the picture taken in the middle of the undone stroke with that of the finished one,
    // which is the first step that stays in the history.
    seen[1] = picture(b);
    b.fill(8, 2, kBlue);
    seen.push_back(picture(b));
    EXPECT_TRUE(b.clear());
    EXPECT_EQ(picture(b), kSplit);
    EXPECT_FALSE(b.clear()) << "clearing a blank canvas is no step";
    EXPECT_EQ(b.undoCount(), 3);

    // The three steps are the stroke, the fill and the clear. The first undo takes back the clear
    // and must show the picture after the fill, seen[2]; the last one ends at the blank seen[0].
    for (int i = 2; i >= 0; --i) {
        EXPECT_TRUE(b.undo());
        EXPECT_EQ(picture(b), seen[size_t(i)]) << "after undoing back to step " << i;
    }
    EXPECT_FALSE(b.undo());
}

TEST(PaintBufferTest, HistoryKeepsOnlyTheLastSteps) {
    PaintBuffer b;
    resetTo(b, kBlank5);
    // Three strokes follow, on rows 0, 2 and 4. The oldest step drops out of the history but its
    // paint stays, which is why row 0 is still red when nothing is left to undo.
    b.setUndoLimit(2);
    for (float y : {0.5f, 2.5f, 4.5f}) {
        b.beginStroke({0.5f, y}, 1.f, kRed);
        b.strokeTo({10.5f, y});
        b.endStroke();
    }
    EXPECT_EQ(b.undoCount(), 2);
    EXPECT_TRUE(b.undo());
    EXPECT_TRUE(b.undo());
    EXPECT_FALSE(b.undo());
    EXPECT_EQ(picture(b), (Rows{"RRRRRRRRRRR", "...........", "...........", "...........", "..........."}));

    // With a limit of 0 the buffer still takes paint, but no step is kept for it.
    b.setUndoLimit(0);
    b.fill(0, 4, kBlue);
    EXPECT_EQ(b.undoCount(), 0);
    EXPECT_FALSE(b.undo());

    b.setUndoLimit(5);
    // Gives the history a step, so that the count of 0 after the reset means something.
    b.fill(0, 4, kRed);
    b.reset(11, 5, kWhite);
    EXPECT_EQ(b.undoCount(), 0) << "a new picture starts a new history";
}

// Many mixed steps over a canvas of several tiles, with lines, then undone one by one: each
// undo must give back the exact pixels from before its step.
TEST(PaintBufferTest, UndoRestoresExactPixelsAcrossTiles) {
    Mask mask;
    mask.width = 100;
    mask.height = 70;
    mask.lineWidth = 3.f;
    Mask::Shape ring;
    ring.type = Mask::Shape::Circle;
    // Each vec3 holds x, y and radius. The first two circles have centres about 41.2 apart and
    // radii that add up to 45, so their outlines cross and cut the canvas into more regions than
    // one per circle.
    for (glm::vec3 c : {glm::vec3(30, 30, 20), glm::vec3(70, 40, 25), glm::vec3(50, 60, 12)}) {
        ring.center = {c.x, c.y};
        ring.radii = {c.z, c.z};
        mask.shapes.push_back(ring);
    }
    PaintBuffer b;
    b.reset(mask.width, mask.height, kWhite, &mask.lines(), kBlack);
    // Above the 60 steps made below, so none falls out of the history before it is undone.
    b.setUndoLimit(100);
    ASSERT_GT(b.regionCount(), 4);

    // The fixed seed repeats the same steps from run to run, so a failure can be reproduced.
    std::mt19937 rng(7);
    auto coord = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    const Pixel palette[] = {kRed, kBlue, {0, 200, 0, 255}, {250, 200, 0, 255}};
    std::vector<std::vector<uint8_t>> before;
    for (int step = 0; step < 60; ++step) {
        std::vector<uint8_t> pixels = b.texture()->rgba;
        int count = b.undoCount();
        // Of the ten kinds, 0 to 4 are strokes in a colour, 5 is an eraser stroke, 6 to 8 are
        // fills and 9 is a clear.
        int kind = int(rng() % 10);
        Pixel colour = palette[rng() % 4];
        if (kind < 6) {
            // Positions reach ten pixels beyond each edge, so strokes also begin, end and cross
            // outside the canvas.
            b.beginStroke({coord(-10, 110), coord(-10, 80)}, coord(1, 30), kind == 5 ? b.background() : colour);
            for (int i = int(rng() % 5); i >= 0; --i) b.strokeTo({coord(-10, 110), coord(-10, 80)});
            b.endStroke();
        } else if (kind < 9) {
            b.fill(int(rng() % 100), int(rng() % 70), colour);
        } else {
            b.clear();
        }
        // A fill on a line or a clear of a blank canvas makes no step. Keeping its pixels would
        // shift every later comparison, since the undo loop pairs one entry with one step.
        if (b.undoCount() > count) before.push_back(std::move(pixels));
    }
    // Makes sure the random run made enough real steps for the undo loop to prove something.
    ASSERT_GT(before.size(), 30u);
    // The vector is used as a stack beside the history: its last entry holds the pixels from
    // before the newest step.
    while (!before.empty()) {
        ASSERT_TRUE(b.undo());
        ASSERT_EQ(b.texture()->rgba, before.back()) << "undoing step " << before.size();
        before.pop_back();
    }
    EXPECT_FALSE(b.undo());
}

}  // namespace

namespace {

TEST(PaintBufferTest, SoftBrushFadesItsRimWithoutDarkeningItOrCrossingALine) {
    const Rows blank(9, std::string(15, '.'));
    auto stroke = [&](std::vector<glm::vec2> path, float soft) {
        PaintBuffer b;
        resetTo(b, blank);
        b.beginStroke(path[0], 6.f, kRed, soft);
        for (size_t i = 1; i < path.size(); ++i) b.strokeTo(path[i]);
        b.endStroke();
        return b;
    };
    // Radius 3 around y = 4.5: row 4 has its centre on the path, row 1 has it exactly 3 away and
    // must be partly covered, and row 0 is 4 away and stays white.
    PaintBuffer once = stroke({{4.5f, 4.5f}, {10.5f, 4.5f}}, 2.f);
    EXPECT_EQ(once.pixel(7, 4), kRed) << "the middle is the full colour";
    Pixel rim = once.pixel(7, 1);
    // Red and white both have a full red channel, so the strength of the blend shows in green: 0
    // is pure red, 255 is bare paper.
    EXPECT_EQ(rim.r, 255);
    EXPECT_GT(rim.g, 0) << "the rim blends with the paper";
    EXPECT_LT(rim.g, 255);
    EXPECT_EQ(once.pixel(7, 0), kWhite);

    // Back and forth over the same path: each pixel keeps the strongest cover, not a sum.
    PaintBuffer thrice = stroke({{4.5f, 4.5f}, {10.5f, 4.5f}, {4.5f, 4.5f}, {10.5f, 4.5f}}, 2.f);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 15; ++x) ASSERT_EQ(thrice.pixel(x, y), once.pixel(x, y)) << x << ", " << y;
    EXPECT_EQ(thrice.undoCount(), 1);

    // A soft stroke still keeps to its region, and undo takes all of it back.
    PaintBuffer b;
    resetTo(b, {".....#.........", ".....#.........", ".....#.........", ".....#.........", ".....#........."});
    // Radius 4 reaches x = 8.5 at the second sample, well past the line in column 5, so both the
    // line and the pixels behind it are within the brush's reach and must stay as they were.
    b.beginStroke({2.5f, 2.5f}, 8.f, kRed, 3.f);
    b.strokeTo({4.5f, 2.5f});
    b.endStroke();
    for (int y = 0; y < 5; ++y)
        for (int x = 5; x < 15; ++x) ASSERT_EQ(b.pixel(x, y), x == 5 ? kBlack : kWhite) << x << ", " << y;
    EXPECT_TRUE(b.undo());
    EXPECT_EQ(picture(b)[2], ".....#.........");
}

// Red and blue blends have no green: any green left after the fill is the white paper's seam.
TEST(PaintBufferTest, AFillAroundASoftStrokeLeavesNoPaleSeam) {
    const Rows blank(12, std::string(20, '.'));
    // The run with rim 0 is the control: it shows that the seam is there to be closed and that the
    // count below can find it.
    for (int rim : {0, 3}) {
        PaintBuffer b;
        resetTo(b, blank);
        // Clear of the edges, so the paper around the stroke is one area.
        b.beginStroke({6.5f, 6.f}, 6.f, kRed, 2.5f);
        b.strokeTo({13.5f, 6.f});
        b.endStroke();
        ASSERT_TRUE(b.fill(0, 0, kBlue, rim));
        int seam = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 20; ++x)
                if (b.pixel(x, y).g > 2) ++seam;
        if (rim) {
            EXPECT_EQ(seam, 0);
            EXPECT_EQ(b.pixel(10, 6), kRed) << "the stroke itself keeps its colour";
            // One undo takes back the fill and the change it made to the rim, so both belong to
            // the same step. Pixel (10, 3) has its centre 2.5 from the path, inside the faded part
            // of the stroke.
            EXPECT_TRUE(b.undo());
            EXPECT_EQ(b.pixel(0, 0), kWhite);
            EXPECT_GT(b.pixel(10, 3).g, 0) << "undo brings the stroke's rim back as it was";
        } else {
            EXPECT_GT(seam, 0) << "without the rim the fill leaves the seam";
        }
    }
}

}  // namespace
