/*
 * Checks sprites from file to screen: reading settings out of SVG text, filling a catalogue from a
 * folder and a collection file, the boxes the components report, and the order in which the render
 * system lists them for drawing. The loaders take their catalogue as an argument, so the tests can
 * inspect a local one, while the content test goes through the process-wide catalogue and
 * registry. Failures surface as an error string, a list of problems or a line in the shared log.
 * The fixture empties that log before each test and gives each test its own engine.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/DrawList.h"
#include "platform/render/Register.h"
#include "platform/render/RenderSystem.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/ToolkitSprite.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace platform;

namespace {

// Leaves pixelsPerUnit at the sprite's default of 100, which the size checks below rely on: a 200
// by 100 picture covers 2 by 1 world units before scaling.
std::shared_ptr<Sprite> makeSprite(const std::string& name, int w, int h, glm::vec2 pivot = {0.5f, 0.5f}) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->width = w;
    s->height = h;
    s->pivot = pivot;
    return s;
}

// Matches any part of a line but looks at errors only, so the same words logged at another level
// do not count.
bool logged(const std::string& needle) {
    for (auto& line : Log::lines())
        if (line.level == LogLevel::Error && line.text.find(needle) != std::string::npos) return true;
    return false;
}

class SpriteTest : public ::testing::Test {
protected:
    // The log is static and outlives the fixture, so lines left by an earlier test would otherwise
    // satisfy logged() or fail the check for no errors.
    void SetUp() override { Log::clear(); }
    Engine engine;
};

TEST_F(SpriteTest, SettingsComeFromTheSvgRootElement) {
    // The values after the error are compared only when the text reads; their defaults are what a
    // sprite must hold when the SVG leaves those attributes out.
    struct Case {
        std::string text;
        const char* error;  // empty when it reads
        int w = 0, h = 0;
        float ppu = 100.f;
        glm::vec2 pivot{0.5f, 0.5f};
        glm::vec4 border{0.f};
    };
    const char* ns = R"(xmlns="http://www.w3.org/2000/svg" xmlns:lh="urn:lessonhop:sprite")";
    auto svg = [&](const std::string& attrs) { return "<svg " + std::string(ns) + " " + attrs + "><rect/></svg>"; };
    // The viewBox fills in whichever side is missing: width 10 with a viewBox of 5 by 20 gives 10
    // by 20, so the height is taken as it stands and not scaled with the width. A px suffix and
    // single quotes are accepted, while other units and fractions are refused. Each refused text
    // differs from a readable one in one respect, so the message shows which rule caught it.
    const std::vector<Case> cases = {
        {svg(R"(width="64" height="32" lh:pixels-per-unit="32" lh:pivot="0.5 0" lh:border="1,2,3,4")"),
         "",
         64,
         32,
         32.f,
         {0.5f, 0.f},
         {1.f, 2.f, 3.f, 4.f}},
        {R"(<?xml version="1.0"?>
<!-- made by hand -->
<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd">
<svg xmlns="http://www.w3.org/2000/svg" width='360px' height="300px"/>)",
         "", 360, 300},
        {svg(R"(viewBox="0 0 10 20")"), "", 10, 20},
        {svg(R"(width="10" viewBox="0 0 5 20")"), "", 10, 20},
        {svg(R"(width="3cm" height="3cm")"), "width must be a whole number of pixels (\"3cm\")"},
        {svg(R"(width="10.5" height="3")"), "width must be a whole number of pixels"},
        {svg(R"(width="10")"), "the <svg> element needs a height in whole pixels"},
        {svg(R"(width="4" height="4" lh:pixels-per-unit="0")"), "lh:pixels-per-unit must be a positive number"},
        {svg(R"(width="4" height="4" lh:pivot="1")"), "lh:pivot must be two numbers"},
        {svg(R"(width="4" height="4" lh:border="1 2 3")"), "lh:border must be four numbers"},
        {"<html><body/></html>", "the root element is <html>, not <svg>"},
        {"just text", "not an SVG document"},
        {R"(<svg width="4" height="4)", "the <svg> start tag is not well formed"},
    };
    for (const Case& c : cases) {
        const std::string& text = c.text;
        // A new sprite for each case keeps one case's pivot or border from passing as the next
        // one's default.
        Sprite s;
        std::string error;
        bool ok = readSpriteSettings(text, s, error);
        // Tests the first character of the text, which is the terminating zero when no error is
        // expected.
        if (*c.error) {
            EXPECT_FALSE(ok) << text;
            // A part of the message is enough, so a case may leave out the quoted value, as the
            // one for 10.5 does.
            EXPECT_NE(error.find(c.error), std::string::npos) << text << "\n  said: " << error;
            continue;
        }
        // Stops the whole test here, since the sizes of a sprite that failed to read would only
        // add noise.
        ASSERT_TRUE(ok) << text << ": " << error;
        EXPECT_EQ(s.width, c.w) << text;
        EXPECT_EQ(s.height, c.h) << text;
        EXPECT_EQ(s.pixelsPerUnit, c.ppu) << text;
        EXPECT_EQ(s.pivot, c.pivot) << text;
        EXPECT_EQ(s.border, c.border) << text;
    }
}

// Five files go in and two sprites come out. The text file is passed over silently, while the
// second ball and the unreadable width each add one problem and do not stop the rest of the folder
// from loading.
TEST_F(SpriteTest, ArtFolderNamesSpritesByFileAndSkipsTheBadOnes) {
    auto dir = std::filesystem::temp_directory_path() / "lh_art_folder_test";
    // An assertion that fails ends the test before the clean-up at the bottom, so files from such
    // a run may still be here.
    std::filesystem::remove_all(dir);
    auto write = [&](const std::string& file, const std::string& text) {
        std::filesystem::create_directories((dir / file).parent_path());
        // The unnamed stream closes at the end of the statement, so the text is on disk before a
        // loader opens the file. Writing to an existing name replaces its contents.
        std::ofstream(dir / file) << text;
    };
    write("menu/ball.svg", R"(<svg width="64" height="32" lh:pixels-per-unit="32"/>)");
    write("menu/cup.svg", R"(<svg viewBox="0 0 10 10"/>)");
    write("menu/notes.txt", "not art");
    write("play/ball.svg", R"(<svg width="2" height="2"/>)");
    write("play/deep/broken.svg", R"(<svg width="big" height="2"/>)");
    AssetCatalog catalog;
    std::vector<std::string> problems;
    EXPECT_EQ(loadArtFolder(catalog, dir.string(), problems), 2);
    EXPECT_EQ(catalog.names(Sprite::kKind), (std::vector<std::string>{"ball", "cup"}));
    auto ball = catalog.find<Sprite>("ball");
    ASSERT_TRUE(ball);
    // 64 and 32 pixels at 32 pixels per unit give 2 by 1.
    EXPECT_EQ(ball->worldSize(), glm::vec2(2.f, 1.f));
    // Of the two files called ball, the one in menu must keep the name; the one in play is
    // reported below.
    EXPECT_EQ(ball->file, (dir / "menu/ball.svg").string());
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], (dir / "play/ball.svg").string() + ": the sprite name 'ball' is taken by " +
                               (dir / "menu/ball.svg").string() + "; sprite skipped");
    EXPECT_EQ(problems[1], (dir / "play/deep/broken.svg").string() +
                               ": width must be a whole number of pixels (\"big\"); sprite skipped");

    write("collections.json", R"({"collections": [
            {"name": "toys", "frames": ["ball", "cup"]},
            {"name": "broken", "frames": ["ball", "missing"]}]})");
    std::string path = (dir / "collections.json").string();
    // The result counts the collections accepted. One unknown frame rejects its whole collection,
    // even though 'ball' in the same list is known, and leaves the other collection alone.
    EXPECT_EQ(loadCollectionFile(catalog, path), 1);
    auto toys = catalog.find<SpriteCollection>("toys");
    ASSERT_TRUE(toys);
    EXPECT_EQ(toys->frameNames, (std::vector<std::string>{"ball", "cup"}));
    // Compares pointers: the collection shares the catalogue's sprite and does not hold a second
    // one.
    EXPECT_EQ(toys->frame("cup"), catalog.find<Sprite>("cup"));
    EXPECT_FALSE(catalog.find<SpriteCollection>("broken"));
    EXPECT_TRUE(logged("collections[1] ('broken'): unknown sprite 'missing'"));
    Log::clear();
    write("collections.json", "{not json");
    EXPECT_EQ(loadCollectionFile(catalog, path), 0);
    EXPECT_TRUE(logged(path + ": not valid JSON"));

    // The next check compares the whole list, so the two earlier problems have to go first.
    problems.clear();
    EXPECT_EQ(loadArtFolder(catalog, (dir / "nowhere").string(), problems), 0);
    EXPECT_EQ(problems, (std::vector<std::string>{(dir / "nowhere").string() + ": no art folder"}));
    std::filesystem::remove_all(dir);
}

// The two lists run in parallel: the position of a name in frameNames is the position of its
// sprite in frames and also the sprite id.
TEST_F(SpriteTest, ToolkitSpritePicksFramesFromItsOwnCollection) {
    auto c = std::make_shared<SpriteCollection>();
    c->name = "faces";
    for (const char* n : {"happy", "sad"}) {
        c->frameNames.push_back(n);
        c->frames.push_back(makeSprite(n, 100, 200));
    }
    auto* ts = engine.createObject("Face")->addComponent<ToolkitSprite>();
    ts->collection = c;
    ts->spriteName = "happy";
    ts->SetSprite("sad");
    EXPECT_EQ(ts->sprite(), c->frames[1]);
    EXPECT_EQ(ts->spriteId(), 1);
    ts->SetSprite("angry");
    // An unknown name is logged and changes nothing, so the frame chosen before it stays.
    EXPECT_EQ(ts->spriteName, "sad");
    EXPECT_TRUE(logged("collection 'faces' has no frame 'angry'"));
    // Size follows the frame and the toolkit scale.
    ts->scale = {2.f, 1.f, 1.f};
    // 100 by 200 pixels are 1 by 2 units, and the scale doubles the width only, giving 2 by 2.
    EXPECT_EQ(ts->bounds().size(), glm::vec3(2.f, 2.f, 0.f));
}

TEST_F(SpriteTest, BoundsFollowPivotScaleAndDrawMode) {
    auto* o = engine.createObject("S");
    auto* sr = o->addComponent<SpriteRenderer>();
    // A pivot of zero puts the lower left corner on the object's position, so the box grows from
    // there in one direction only.
    sr->sprite = makeSprite("s", 200, 100, {0.f, 0.f});
    o->transform().setPosition({1.f, 1.f, 0.f});
    o->transform().setLocalScale({2.f, 3.f, 1.f});
    Bounds b = sr->bounds();
    // 2 by 1 units scaled by 2 and 3 make 4 by 3, which reaches from (1, 1) to (5, 4).
    EXPECT_EQ(b.min(), glm::vec3(1.f, 1.f, 0.f));
    EXPECT_EQ(b.max(), glm::vec3(5.f, 4.f, 0.f));
    // Flips mirror the picture, not the box.
    sr->flipX = true;
    // With the pivot in a corner, a box mirrored about it would start at x = 1 - 4 = -3, so this
    // check would notice.
    EXPECT_EQ(sr->bounds().min(), b.min());
    sr->drawMode = SpriteDrawMode::Sliced;
    sr->size = {1.f, 1.f};
    // In sliced mode the size field replaces the picture's own size, and the scale still applies:
    // 1 by 1 becomes 2 by 3, ending at (3, 4).
    EXPECT_EQ(sr->bounds().max(), glm::vec3(3.f, 4.f, 0.f));
}

// The layer decides first, then the sorting order, then the distance with the farthest drawn
// first. Cameras get one pass each, lowest depth first.
TEST_F(SpriteTest, DrawListSortsByLayerOrderThenDistancePerCameraInDepthOrder) {
    auto* rs = &engine.get<RenderSystem>();
    rs->setSortingLayers({"Back", "Default", "Front"});
    auto* camObj = engine.createObject("Cam");
    camObj->transform().setPosition({0, 0, -10});
    auto* cam = camObj->addComponent<Camera>();
    auto* uiCamObj = engine.createObject("UiCam");
    uiCamObj->transform().setPosition({0, 0, -10});
    auto* uiCam = uiCamObj->addComponent<Camera>();
    uiCam->depth = 1;
    cam->depth = -1;
    // Returns the renderer so that a caller can still move the object, as the offscreen one does.
    auto add = [&](const char* name, int order, const char* layer, float z) {
        auto* o = engine.createObject(name);
        o->transform().setPosition({0, 0, z});
        auto* sr = o->addComponent<SpriteRenderer>();
        sr->sprite = makeSprite(name, 10, 10);
        sr->sortingOrder = order;
        sr->sortingLayerName = layer;
        return sr;
    };
    // The orders are set against the layers on purpose: -5 in Front must still draw last and 100
    // in Back first. Within Default at order 0, z = 5 is 15 from the camera and z = 1 is 11, so
    // farLow comes before nearLow.
    add("front", -5, "Front", 0);
    add("high", 3, "Default", 0);
    add("nearLow", 0, "Default", 1);
    add("farLow", 0, "Default", 5);
    add("back", 100, "Back", 0);
    // At x = 100 it lies outside the view, so it must be missing from the commands although its
    // layer and order are valid.
    add("offscreen", 50, "Default", 0)->transform().setPosition({100, 0, 0});

    DrawList list = rs->buildDrawList();
    ASSERT_EQ(list.passes.size(), 2u);
    EXPECT_EQ(list.passes[0].camera, cam);
    EXPECT_EQ(list.passes[1].camera, uiCam);
    std::vector<std::string> names;
    for (auto& cmd : list.passes[0].commands) names.push_back(cmd.sprite->name);
    EXPECT_EQ(names, (std::vector<std::string>{"back", "farLow", "nearLow", "high", "front"}));
}

// Equal sprites draw in the order they were switched on, however many came and went between.
TEST_F(SpriteTest, TiesDrawInEnableOrderAcrossRemovals) {
    auto* rs = &engine.get<RenderSystem>();
    engine.createObject("Cam")->addComponent<Camera>()->transform().setPosition({0, 0, -10});
    std::vector<SpriteRenderer*> sprites;
    // The five share position, layer and order, which leaves the enable order as the only thing
    // that can separate them.
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        auto* sr = engine.createObject(name)->addComponent<SpriteRenderer>();
        sr->sprite = makeSprite(name, 10, 10);
        sprites.push_back(sr);
    }
    auto drawn = [&] {
        std::string out;
        DrawList list = rs->buildDrawList();
        // Uses at() so that a missing pass throws instead of reading past the end.
        for (auto& cmd : list.passes.at(0).commands) out += cmd.sprite->name;
        return out;
    };
    sprites[1]->setEnabled(false);
    engine.destroy(&sprites[3]->gameObject());
    engine.step();
    EXPECT_EQ(drawn(), "ace");
    sprites[1]->setEnabled(true);
    sprites[0]->setEnabled(false);
    sprites[0]->setEnabled(true);
    // Switching on again moves a sprite to the end of the line: b rejoins after c and e, then a,
    // which was off and on last, follows b.
    EXPECT_EQ(drawn(), "ceba");
}

// The game's own pictures, through the loaders the registration adds to the catalogue.
TEST_F(SpriteTest, ContentSpritesLoadLazilyWithoutErrors) {
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::recursive_directory_iterator(std::string(LH_SOURCE_DIR) + "/assets/art"))
        if (entry.path().extension() == ".svg") names.push_back(entry.path().stem().string());
    // Without this, an art folder with no SVG files would let the loop below pass without checking
    // a single sprite.
    ASSERT_FALSE(names.empty());
    auto& catalog = AssetCatalog::global();
    catalog.setContentDir(LH_SOURCE_DIR);
    registerRenderComponents(Registry::global());
    for (auto& name : names) EXPECT_TRUE(catalog.find<Sprite>(name)) << name;
    // Names must be unique across all subfolders: two files with the same stem would share one
    // catalogue entry and make this count smaller than the file count.
    EXPECT_EQ(catalog.names(Sprite::kKind).size(), names.size());
    for (auto& line : Log::lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

}  // namespace
