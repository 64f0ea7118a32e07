/*
 * Checks how line-art masks are made and used: drawn from a JSON list of shapes, taken from the
 * dark pixels of a picture, or loaded by name through the asset catalogue. A mask's lines go to a
 * PaintBuffer, which splits the open pixels into numbered regions, so a drawing can be judged by
 * what it encloses. A bad description gives no mask and an error, while a bad shape gives a
 * warning and is left out. The folder loader logs both as errors under the file's path.
 */
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/services/paint/Mask.h"
#include "platform/services/paint/PaintBuffer.h"
#include "platform/services/paint/Register.h"
#include "platform/registry/schema/Schema.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace platform;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> errors() {
    std::vector<std::string> out;
    for (const auto& l : Log::lines())
        if (l.level == LogLevel::Error) out.push_back(l.text);
    return out;
}

TEST(MaskTest, ShapesAreDrawnAsLinesThatEncloseRegions) {
    auto doc = nlohmann::json::parse(R"({"width": 40, "height": 30, "lineWidth": 2, "shapes": [
        {"type": "circle", "x": 20, "y": 15, "r": 10},
        {"type": "rect", "x": 2, "y": 2, "w": 6, "h": 6, "fill": true},
        {"type": "line", "points": [[34, 0], [34, 30]], "width": 3}]})");
    std::string error;
    std::vector<std::string> warnings;
    auto m = parseMask("m", doc, error, warnings);
    ASSERT_TRUE(m) << error;
    EXPECT_TRUE(warnings.empty());
    // On row 15 the circle's outline crosses x = 20 + 10 = 30 and x = 20 - 10 = 10; the vertical
    // line stands at x = 34.
    EXPECT_TRUE(m->isLine(30, 15));
    EXPECT_TRUE(m->isLine(34, 0));
    EXPECT_TRUE(m->isLine(10, 15));
    EXPECT_FALSE(m->isLine(20, 15)) << "an outline leaves the inside open";
    EXPECT_TRUE(m->isLine(4, 4)) << "a filled shape is solid";
    EXPECT_FALSE(m->isLine(0, 29));

    PaintBuffer b;
    b.reset(m->width, m->height, {255, 255, 255, 255}, &m->lines());
    // Outside, inside the circle, and the strip right of the line.
    EXPECT_EQ(b.regionCount(), 3);
    EXPECT_NE(b.regionAt(20, 15), b.regionAt(0, 29));
    EXPECT_NE(b.regionAt(37, 15), b.regionAt(0, 29));

    // The smooth edge: whole inside a line, part on its rim, nothing away from it.
    const auto& cover = m->lineCover();
    // The cover is one byte a pixel, row after row, and 40 is the width given in the JSON above.
    auto at = [&](int x, int y) { return int(cover[size_t(y) * 40 + size_t(x)]); };
    EXPECT_EQ(at(4, 4), 255);
    EXPECT_EQ(at(34, 15), 255) << "the middle of a line three wide";
    // A width of 3 about x = 34 spans 32.5 to 35.5. Which neighbour is partly covered depends on
    // where pixel centres lie, so the sum accepts either side.
    EXPECT_GT(at(32, 15) + at(36, 15), 0) << "the line's rims are partly covered";
    EXPECT_LT(at(32, 15), 255);
    EXPECT_EQ(at(20, 15), 0);
    EXPECT_EQ(at(0, 29), 0);
}

TEST(MaskTest, BadDescriptionsAreRefusedWithWhatIsWrong) {
    struct Case {
        const char* json;
        const char* problem;  // in the error, or in the one warning when the mask survives
        bool survives;
    };
    const Case cases[] = {
        {R"([1, 2])", "should be an object", false},
        {R"({"height": 10, "shapes": []})", "\"width\" should be a whole number", false},
        {R"({"width": 10, "height": 0, "shapes": []})", "\"height\" should be a whole number", false},
        {R"({"width": 10, "height": 10})", "needs \"shapes\"", false},
        {R"({"width": 10, "height": 10, "lineWidth": -1, "shapes": []})", "\"lineWidth\"", false},
        {R"({"width": 10, "height": 10, "shapes": [{"type": "blob"}]})",
         "shape 0: unknown type 'blob' (expected circle, ellipse, rect, polygon, line or arc)", true},
        {R"({"width": 10, "height": 10, "shapes": [{"type": "circle", "x": 1, "y": 1}]})",
         "shape 0: 'circle' needs \"r\" (a number)", true},
        {R"({"width": 10, "height": 10, "shapes": [{"type": "line", "points": [[1, 1]]}]})",
         "shape 0: 'line' needs at least 2 points", true},
        {R"({"width": 10, "height": 10, "shapes": [{"type": "polygon", "points": [[1, "a"]]}]})",
         "shape 0: 'polygon' needs \"points\", a list of [x, y] pairs", true},
        {R"({"width": 10, "height": 10, "shapes": [{"type": "circle", "x": 1, "y": 1, "r": 2, "fill": 1}]})",
         "shape 0: \"fill\" should be true or false", true},
    };
    for (const Case& c : cases) {
        std::string error;
        std::vector<std::string> warnings;
        auto m = parseMask("bad", nlohmann::json::parse(c.json), error, warnings);
        EXPECT_EQ(bool(m), c.survives) << c.json;
        if (c.survives) {
            // One matcher in ElementsAre also fixes the count: a second warning would fail the
            // case.
            EXPECT_THAT(warnings, ElementsAre(HasSubstr(c.problem))) << c.json;
            // The bad shape is the only one given, so an empty list shows that it was left out
            // while the mask was kept.
            EXPECT_TRUE(m && m->shapes.empty()) << c.json;
        } else {
            EXPECT_THAT(error, HasSubstr(c.problem)) << c.json;
        }
    }
}

TEST(MaskTest, FolderLoaderNamesTheFileOfEachProblem) {
    // The process id keeps test runs side by side out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("lh_masks_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "good.json") << R"({"width": 8, "height": 8, "shapes": [{"type": "blob"}]})";
    std::ofstream(dir / "broken.json") << R"({"width": 8,)";
    std::ofstream(dir / "tiny.json") << R"({"width": 8, "shapes": []})";
    std::ofstream(dir / "notes.txt") << "not a mask";
    Log::clear();
    AssetCatalog catalog;
    // Only good.json counts, in spite of its bad shape. broken.json and tiny.json are refused, and
    // notes.txt is passed over without an error.
    EXPECT_EQ(loadMaskFolder(catalog, dir.string()), 1);
    EXPECT_TRUE(catalog.find<Mask>("good"));
    EXPECT_FALSE(catalog.find<Mask>("broken"));
    std::string d = dir.string();
    // The errors come in order of file name, though the files were written as good, broken, tiny.
    // Directory iteration promises no order, so the loader has to set one itself.
    EXPECT_THAT(errors(), ElementsAre(d + "/broken.json: not valid JSON; the mask is skipped",
                                      HasSubstr(d + "/good.json: shape 0: unknown type 'blob'"),
                                      HasSubstr(d + "/tiny.json: \"height\" should be a whole number")));
    fs::remove_all(dir);
}

TEST(MaskTest, DarkOpaquePixelsOfAPictureAreLines) {
    // Black, dark grey, light grey, transparent black, dark red.
    std::vector<uint8_t> rgba{0, 0, 0, 255, 100, 100, 100, 255, 150, 150, 150, 255, 0, 0, 0, 0, 200, 0, 0, 255};
    auto m = Mask::fromPixels("p", 5, 1, rgba);
    // Grey 100 is dark enough and grey 150 is not, and a fully transparent pixel is open even when
    // black. The red pixel counts as a line although its red is 200, so darkness is not judged by
    // the brightest channel.
    EXPECT_THAT(m->lines(), ElementsAre(1, 1, 0, 0, 1));
}

// The drawing book's pictures as the game ships them.
TEST(MaskTest, ShippedPicturesLoadThroughTheCatalogue) {
    // The registry and the catalogue are shared by the process, so what is set here stays in place
    // for tests that run later in it.
    registerPaintComponents(Registry::global());
    AssetCatalog::global().setContentDir(LH_SOURCE_DIR);
    Log::clear();
    for (const char* name : {"flower", "croco", "lion", "mailhen"}) {
        auto m = AssetCatalog::global().find<Mask>(name);
        ASSERT_TRUE(m) << name;
        EXPECT_EQ(m->width, 1200);
        EXPECT_EQ(m->height, 800);
        PaintBuffer b;
        b.reset(m->width, m->height, {255, 255, 255, 255}, &m->lines());
        // The count also tests that outlines are closed: a gap lets neighbouring parts run
        // together into one region and lowers it.
        EXPECT_GT(b.regionCount(), 20) << name << " should have many parts to colour";
        EXPECT_EQ(b.regionAt(0, 0), 0) << name << ": the corner is background";
    }
    // The message is built only when the check fails, so front is not called on an empty list.
    EXPECT_TRUE(errors().empty()) << errors().front();
}

}  // namespace
