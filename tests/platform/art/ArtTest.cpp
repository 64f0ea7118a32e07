// Pictures through the module: the shipped SVGs, drawing and stretching, PNG files both ways,
// and what a bad file says.
#include "platform/art/Art.h"
#include "platform/core/Asset.h"
#include "platform/registry/loader/SceneFiles.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/Register.h"
#include "platform/render/Sprite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#ifndef LH_SOURCE_DIR
// Used when the build does not pass the source folder; the shipped pictures are then looked up
// from the current directory.
#define LH_SOURCE_DIR "."
#endif

using namespace platform;
using art::Pixels;

namespace {

// Pixels lie row by row with four bytes each, red first and alpha last. In a picture 40 wide, (5,
// 10) starts at byte (10 * 40 + 5) * 4 = 1620. The coordinates are not checked against the size,
// and the pointer is good only as long as p.rgba is not resized.
const uint8_t* at(const Pixels& p, int x, int y) { return &p.rgba[(size_t(y) * size_t(p.width) + size_t(x)) * 4]; }

// The process id keeps test runs going on side by side from sharing files. Within one process the
// same name gives the same path, so a test can write, read and remove a file by repeating the
// call.
std::string tempFile(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("lh_art_" + std::to_string(getpid()) + "_" + name)).string();
}

}  // namespace

TEST(ArtTest, EveryShippedPictureDrawsAtItsDeclaredSize) {
    AssetCatalog catalog;
    std::vector<std::string> problems;
    // The lower bound keeps the test from passing on an empty or misplaced folder, where the loop
    // below would check nothing.
    ASSERT_GE(loadArtFolder(catalog, std::string(LH_SOURCE_DIR) + "/assets/art", problems), 40);
    EXPECT_TRUE(problems.empty()) << problems.front();
    for (const std::string& name : catalog.names(Sprite::kKind)) {
        auto sprite = catalog.find<Sprite>(name);
        double w = 0, h = 0;
        std::string error;
        // The size is read twice by different routes, once by the catalog when it loads the folder
        // and once from the file here, and the two have to agree for each picture.
        ASSERT_TRUE(art::measureSvgFile(sprite->file, w, h, error)) << error;
        EXPECT_EQ(w, sprite->width) << name;
        EXPECT_EQ(h, sprite->height) << name;
        Pixels p;
        ASSERT_TRUE(art::renderSvgFile(sprite->file, sprite->width, sprite->height, p, error)) << error;
        EXPECT_EQ(p.width, sprite->width) << name;
        EXPECT_EQ(p.height, sprite->height) << name;
        EXPECT_FALSE(p.invisible()) << name << " draws nothing";
    }
}

TEST(ArtTest, DrawingStretchesTheDocumentOverTheWholePicture) {
    // Left half red, right half half-transparent blue, in a 10 × 10 document.
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">
        <rect width="5" height="10" fill="#ff0000"/>
        <rect x="5" width="5" height="10" fill="#0000ff" fill-opacity="0.5"/></svg>)";
    double w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(art::measureSvg(svg, w, h, error)) << error;
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 10);
    Pixels p;
    // A 10 × 10 document becomes 40 × 20, so x is stretched by 4 and y by 2 and the proportions
    // are not kept.
    ASSERT_TRUE(art::renderSvg(svg, 40, 20, p, error)) << error;
    ASSERT_EQ(p.width, 40);
    ASSERT_EQ(p.height, 20);
    // Straight alpha: the blue half keeps its full colour at half opacity.
    EXPECT_EQ(std::vector<uint8_t>(at(p, 5, 10), at(p, 5, 10) + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
    // x 35 is 8.75 in the document, well inside the blue half.
    const uint8_t* blue = at(p, 35, 10);
    EXPECT_EQ(blue[2], 255);
    // Half of 255 is 127.5, which has no exact byte.
    EXPECT_NEAR(blue[3], 128, 1);
    // The edge between the halves is at x = 20, exactly where the stretch puts it.
    EXPECT_EQ(at(p, 19, 0)[0], 255);
    EXPECT_EQ(at(p, 20, 0)[0], 0);
    // The corners are drawn: nothing is left as a margin.
    EXPECT_EQ(at(p, 0, 0)[3], 255);
    EXPECT_EQ(at(p, 39, 19)[3], 128);
    // One pixel with alpha below 255 is enough, and here the whole right half has it.
    EXPECT_FALSE(p.opaque());
}

TEST(ArtTest, BadDocumentsSayWhy) {
    const std::string missing = tempFile("missing.svg");
    // `says` is a fragment the message has to contain, so details the parser adds around it are
    // free to differ.
    struct Case {
        std::string svg;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><rect></svg>", "not a readable SVG"},
        {"plain words", "not a readable SVG"},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"4\" height=\"4\"/></svg>",
         "neither a size in pixels nor a viewBox"},
    };
    for (const Case& c : cases) {
        Pixels p;
        std::string error;
        EXPECT_FALSE(art::renderSvg(c.svg, 4, 4, p, error)) << c.svg;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.svg << "\n  said: " << error;
    }
    Pixels p;
    std::string error;
    EXPECT_FALSE(art::renderSvgFile(missing, 4, 4, p, error));
    // The functions that take a file put its path in front of the reason; those that take text
    // have no path to give.
    EXPECT_EQ(error, missing + ": cannot open the file");
    // The unnamed stream is closed at the end of the statement, so the text is on disk before the
    // picture is read.
    std::ofstream(tempFile("broken.svg")) << "<svg";
    EXPECT_FALSE(art::renderSvgFile(tempFile("broken.svg"), 4, 4, p, error));
    // rfind with position 0 tests only the start of the string: the path and the reason are fixed,
    // what follows is not.
    EXPECT_EQ(error.rfind(tempFile("broken.svg") + ": not a readable SVG", 0), 0u) << error;
    std::filesystem::remove(tempFile("broken.svg"));
    // A picture without width is refused even though a height is given.
    EXPECT_FALSE(art::renderSvg("<svg/>", 0, 4, p, error));
}

TEST(ArtTest, PngFilesKeepTheirPixels) {
    Pixels image{3, 2, {}};
    image.rgba = {255, 0, 0, 255, 0,   255, 0,  255, 0,   0,   255, 255,  // opaque red, green, blue
                  0,   0, 0, 0,   200, 100, 50, 128, 255, 255, 255, 255};
    const std::string file = tempFile("round.png");
    std::string error;
    ASSERT_TRUE(art::writePng(file, image, error)) << error;
    Pixels back;
    ASSERT_TRUE(art::readPng(file, back, error)) << error;
    ASSERT_EQ(back.width, 3);
    ASSERT_EQ(back.height, 2);
    // i | 3 is the index of the alpha byte of the pixel that byte i belongs to: 16, 17 and 18 all
    // give 19, where alpha is 128. Opaque pixels have to come back exactly, the others may be off
    // by 2.
    for (size_t i = 0; i < image.rgba.size(); ++i)
        EXPECT_NEAR(back.rgba[i], image.rgba[i], image.rgba[i | 3] == 255 ? 0 : 2) << "byte " << i;

    // An opaque picture, such as a screenshot, reads back opaque.
    Pixels opaque{2, 1, {10, 20, 30, 255, 40, 50, 60, 255}};
    ASSERT_TRUE(art::writePng(file, opaque, error)) << error;
    // `back` still holds the 3 × 2 picture, so the comparison below also shows that reading
    // replaces old pixels instead of adding to them.
    ASSERT_TRUE(art::readPng(file, back, error)) << error;
    EXPECT_EQ(back.rgba, opaque.rgba);
    std::filesystem::remove(file);

    EXPECT_FALSE(art::writePng("/nonexistent-dir/x.png", opaque, error));
    // The tail is the system's own text for the failed open, so a user learns why and not just
    // where.
    EXPECT_EQ(error, "cannot write /nonexistent-dir/x.png: No such file or directory");
    std::ofstream(tempFile("fake.png")) << "not a png";
    EXPECT_FALSE(art::readPng(tempFile("fake.png"), back, error));
    EXPECT_EQ(error.rfind(tempFile("fake.png") + ": not a readable PNG", 0), 0u) << error;
    std::filesystem::remove(tempFile("fake.png"));
}

// `check` names a sprite without a picture, and a picture librsvg cannot read, with its file.
TEST(ArtCheckTest, MissingAndUnreadablePicturesAreProblems) {
    std::string pattern = (std::filesystem::temp_directory_path() / "lh-art-check-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in place. It needs a writable buffer, and
    // `pattern` is the real folder name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    std::filesystem::path dir = pattern;
    // Creates the folders on the way, so the files below can be written in any order.
    auto write = [&](const std::string& file, const std::string& text) {
        std::filesystem::create_directories((dir / file).parent_path());
        std::ofstream(dir / file) << text;
    };
    write("scenes/build.json", R"({"scenes": ["Boot"]})");
    // The line breaks matter: Ghost stands on the third line of the file, which is the line the
    // problem has to name.
    write("scenes/Boot.json", R"({"name": "Boot", "objects": [
        {"name": "Ball", "components": [{"type": "SpriteRenderer", "sprite": "ball"}]},
        {"name": "Ghost", "components": [{"type": "SpriteRenderer", "sprite": "ghost"}]}]})");
    write("assets/art/toys/ball.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4">)"
                                      R"(<circle cx="2" cy="2" r="2" fill="#f00"/></svg>)");
    write("assets/art/toys/broken.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect</svg>)");
    // The style overrides the width attribute, so librsvg sees 8 x 4 while the attributes declare
    // 4 x 4.
    write("assets/art/toys/wrong.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4")"
                                       R"( style="width: 8px"><rect width="4" height="4"/></svg>)");
    // The scene names its components by type, so the render components have to be registered
    // before it is checked.
    registerRenderComponents(Registry::global());
    std::ostringstream out;
    // Three problems are listed but the result is 1, so it is not their number.
    EXPECT_EQ(checkScenes(dir.string(), {}, out), 1);
    std::string text = out.str();
    auto has = [&](const std::string& needle) {
        EXPECT_NE(text.find(needle), std::string::npos) << "no '" << needle << "' in:\n" << text;
    };
    has("Boot.json:3: ");
    has("unknown sprite 'ghost'");
    has("; a sprite NAME is the file assets/art/GROUP/NAME.svg");
    has((dir / "assets/art/toys/broken.svg").string() + ": librsvg cannot read it: not a readable SVG: ");
    has((dir / "assets/art/toys/wrong.svg").string() + ": librsvg reads a size of 8x4, the sprite declares 4x4\n");
    // The picture that is fine must not be mentioned at all.
    EXPECT_EQ(text.find("ball.svg"), std::string::npos) << text;
    std::filesystem::remove_all(dir);
}
