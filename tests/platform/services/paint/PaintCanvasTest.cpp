/*
 * Runs a paint canvas inside a real engine, with a camera, pointer input and a texture store, and
 * checks what ends up in its buffer. The fixture builds the scene and turns pixel positions into
 * screen positions; drag then feeds a gesture in, one engine step per sample, since the canvas
 * reads input as frames pass. Other cases cover the fit to the camera, the hooks that choose a
 * mask during set-up, mask changes, and the list that steps through masks, both built in code and
 * loaded from scene text.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TextureStore.h"
#include "platform/input/Input.h"
#include "platform/registry/loader/SceneFiles.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/Camera.h"
#include "platform/services/paint/MaskList.h"
#include "platform/services/paint/PaintCanvas.h"
#include "platform/services/paint/PaintFixtures.h"
#include "platform/services/paint/Register.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace platform;
using namespace paintfx;
using ::testing::ElementsAre;

namespace {

// Removes a hook when the test ends, so no other canvas of the process sees it.
struct HookGuard {
    // Comes from addWakeHook or addFullScreenHook; the same removeHook serves both. Declare the
    // guard after the locals its hook captures by reference, so that the hook is removed before
    // they are destroyed.
    int id;
    ~HookGuard() { PaintCanvas::removeHook(id); }
};

// Every byte is 255, opaque white, so the mask has no lines and only its size and name matter.
std::shared_ptr<Mask> blankMask(int w, int h, const std::string& name = "blank") {
    return Mask::fromPixels(name, w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4, 255));
}

// An 800 × 600 screen and an orthographic camera that sees 8 × 6 world units; the canvas
// fills that view with 80 × 60 pixels, so one texture pixel is 10 × 10 screen pixels.
class PaintCanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerPaintComponents(Registry::global());
        Log::clear();
        engine.config().screenWidth = 800;
        engine.config().screenHeight = 600;
        SceneObject* cam = engine.createObject("Main Camera");
        cam->setTag("MainCamera");
        // Ten units in front of the plane z = 0, where makeCanvas puts a canvas by default.
        cam->transform().setPosition({0.f, 0.f, -10.f});
        camera = cam->addComponent<Camera>();
        // Half the height of the view: 2 × 3 = 6 units high, and 6 × 800 / 600 = 8 wide.
        camera->orthographicSize = 3.f;
    }

    // Creates a canvas with the defaults below and returns it after one engine step, ready for
    // input. The object in the engine owns it, so the pointer is good until that object is
    // destroyed.
    PaintCanvas* makeCanvas(const std::function<void(PaintCanvas&)>& configure = {}, glm::vec3 at = glm::vec3(0.f)) {
        SceneObject* o = engine.createObject("DrawingPlaneCanvas");
        o->transform().setPosition(at);
        // Fields are set before the component wakes, as a scene file sets them.
        auto c = std::make_unique<PaintCanvas>();
        c->quadSize = {8.f, 6.f};
        c->width = 80;
        c->height = 60;
        c->brushSize = 1.f;
        c->brushColor = Color(1.f, 0.f, 0.f, 1.f);
        // Runs after the defaults, so a case can override any of them, and before the component is
        // added, so set-up already sees the result.
        if (configure) configure(*c);
        auto* canvas = static_cast<PaintCanvas*>(o->addComponent(std::move(c)));
        engine.step();
        return canvas;
    }

    // Pixel rows count down from the top and screen y counts up from the bottom: pixel (5.5, 10.5)
    // becomes screen (55, 495). The factors hold for the default 80 × 60 canvas that fills the
    // view.
    static glm::vec2 screenOf(glm::vec2 pixel) { return {pixel.x * 10.f, (60.f - pixel.y) * 10.f}; }

    // Presses at the first pixel, moves through the others a frame each, releases at the last.
    void drag(const std::vector<glm::vec2>& pixels, const std::function<void(size_t)>& between = {}) {
        Input& in = engine.get<Input>();
        in.pointerDown(0, screenOf(pixels.front()));
        engine.step();
        for (size_t i = 1; i < pixels.size(); ++i) {
            // Called with the index of the sample about to be sent, before the pointer moves
            // there, so a change made here is in force for that move.
            if (between) between(i);
            in.pointerMove(0, screenOf(pixels[i]));
            engine.step();
        }
        // With a single sample the loop above does not run, and the gesture is a tap: a press and
        // a release at one place.
        in.pointerUp(0, screenOf(pixels.back()));
        engine.step();
    }

    // Counts pixels that are not pure white. Black outline pixels would count as well, so it suits
    // canvases without lines.
    static int paintedCount(const PaintCanvas& c) {
        int n = 0;
        for (int y = 0; y < c.buffer().height(); ++y)
            for (int x = 0; x < c.buffer().width(); ++x) n += c.buffer().pixel(x, y) != kWhite;
        return n;
    }

    Engine engine;
    Camera* camera = nullptr;
};

TEST_F(PaintCanvasTest, DragPaintsAlongThePointerPathIntoItsTexture) {
    PaintCanvas* c = makeCanvas();
    ASSERT_TRUE(c->isSetUp());
    auto texture = engine.get<TextureStore>().get(c->textureId());
    // Store and buffer share one texture object, so what is painted is what the surface shows,
    // with no copy between them.
    ASSERT_EQ(texture, c->buffer().texture());
    ASSERT_TRUE(c->surface());
    EXPECT_EQ(c->surface()->textureId, c->textureId()) << "the canvas shows its own texture";
    uint64_t version = texture->version;

    // One frame jumps 55 pixels; the line between the samples is whole.
    drag({{5.5f, 10.5f}, {60.5f, 10.5f}, {60.5f, 40.5f}});
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x) {
            // The path is an L: row 10 from column 5 to 60, then column 60 from row 10 to 40.
            // Comparing every pixel catches both gaps and stray paint.
            bool expected = (y == 10 && x >= 5 && x <= 60) || (x == 60 && y >= 10 && y <= 40);
            ASSERT_EQ(c->buffer().pixel(x, y) == kRed, expected) << x << ", " << y;
        }
    EXPECT_GT(texture->version, version);
    EXPECT_EQ(c->buffer().undoCount(), 1) << "one drag is one step";
    EXPECT_FALSE(c->buffer().stroking());
}

TEST_F(PaintCanvasTest, PressesTheCanvasDoesNotOwnPaintNothing) {
    struct Case {
        const char* what;
        std::function<void(Engine&, PaintCanvas&)> prepare;
        std::vector<glm::vec2> path;
    };
    const Case cases[] = {
        {"a press on a button over the canvas",
         [](Engine& e, PaintCanvas&) {
             SceneObject* ui = e.createObject("UI");
             auto* canvas = ui->addComponent<Canvas>();
             canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
             SceneObject* b = e.createObject("Button", &ui->transform());
             b->addComponent<RectTransform>()->sizeDelta = {200.f, 200.f};
             // Measured from the middle of the screen, (400, 300), this puts the button's centre
             // at (100, 100), and its 200 × 200 area covers 0 to 200 both ways. The path's first
             // pixel (10, 50) maps to that same point. The drag then leaves the button for open
             // canvas, and still must not paint.
             b->transform().setLocalPosition({-300.f, -200.f, 0.f});
             b->addComponent<Image>();
             b->addComponent<Button>();
         },
         {{10.f, 50.f}, {40.f, 30.f}}},
        {"pan/zoom mode", [](Engine&, PaintCanvas& c) { c.setPanZoomMode(true); }, {{10.5f, 10.5f}, {40.5f, 30.5f}}},
        {"a press off the quad",
         [](Engine&, PaintCanvas& c) {
             // Half the view each way, so the quad covers screen x 200 to 600 and y 150 to 450.
             // The press lands at (20, 580), outside, and the move ends inside: a gesture that
             // began off the quad does not start painting on the way.
             c.quadSize = {4.f, 3.f};
         },
         {{2.f, 2.f}, {40.5f, 30.5f}}},
    };
    for (const Case& k : cases) {
        PaintCanvas* c = makeCanvas();
        k.prepare(engine, *c);
        engine.step();
        drag(k.path);
        EXPECT_EQ(paintedCount(*c), 0) << k.what;
        EXPECT_EQ(c->buffer().undoCount(), 0) << k.what;
        // Each case gets a canvas of its own. A canvas or button left over from the last one would
        // still take part in the next case's presses.
        engine.destroy(&c->gameObject());
        if (SceneObject* ui = engine.find("UI")) engine.destroy(ui);
        engine.step();
    }
}

TEST_F(PaintCanvasTest, TwoFingersOrPanZoomModeEndAStrokeUnderWay) {
    PaintCanvas* c = makeCanvas();
    drag({{10.5f, 10.5f}, {20.5f, 10.5f}, {30.5f, 10.5f}, {30.5f, 30.5f}}, [&](size_t i) {
        // Set before the move to column 30, so the stroke keeps just the part from column 10 to
        // 20.
        if (i == 2) c->setPanZoomMode(true);
        // Leaving the mode while still held does not take the stroke up again.
        if (i == 3) c->setPanZoomMode(false);
    });
    for (int x = 0; x < 80; ++x) EXPECT_EQ(c->buffer().pixel(x, 10) == kRed, x >= 10 && x <= 20) << x;
    // Those 11 pixels of row 10 are all there is: the last move, made after the mode was switched
    // off, added nothing.
    EXPECT_EQ(paintedCount(*c), 11);

    c->clear();
    Input& in = engine.get<Input>();
    in.pointerDown(0, screenOf({10.5f, 40.5f}));
    engine.step();
    // The second finger and the first one's move arrive within the same frame. The stroke has to
    // end before that move is painted, which leaves the single pixel of the press.
    in.pointerDown(1, screenOf({70.f, 5.f}));
    in.pointerMove(0, screenOf({50.5f, 40.5f}));
    engine.step();
    in.pointerUp(1, screenOf({70.f, 5.f}));
    in.pointerUp(0, screenOf({50.5f, 40.5f}));
    engine.step();
    EXPECT_EQ(paintedCount(*c), 1) << "only the press before the second finger came down";
}

TEST_F(PaintCanvasTest, ToolsOnTheCanvasFillAndErase) {
    Rows rows(60, std::string(80, '.'));
    // A box from (20, 20) to (60, 40).
    for (int x = 20; x <= 60; ++x) rows[20][size_t(x)] = rows[40][size_t(x)] = '#';
    for (int y = 20; y <= 40; ++y) rows[size_t(y)][20] = rows[size_t(y)][60] = '#';
    PaintCanvas* c = makeCanvas([&](PaintCanvas& k) {
        k.maskImage = maskOf(rows);
        k.tool = PaintTool::Fill;
        k.brushColor = Color(0.f, 0.f, 1.f, 1.f);
    });
    // A single sample is a tap, which is enough for the fill tool.
    drag({{40.5f, 30.5f}});
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x) {
            // The comparisons are strict because columns 20 and 60 and rows 20 and 40 are the
            // box's own lines, which stay black.
            Pixel want = rows[size_t(y)][size_t(x)] == '#'        ? kBlack
                         : (x > 20 && x < 60 && y > 20 && y < 40) ? kBlue
                                                                  : kWhite;
            ASSERT_EQ(c->buffer().pixel(x, y), want) << x << ", " << y;
        }

    c->tool = PaintTool::Eraser;
    c->brushSize = 3.f;
    // Starts left of the box and passes right through it, so the region is the outside one and the
    // blue inside must survive.
    drag({{10.5f, 30.5f}, {70.5f, 30.5f}});
    EXPECT_EQ(c->buffer().pixel(40, 30), kBlue) << "the eraser started outside the box stays outside";
    c->tool = PaintTool::Brush;
    c->brushColor = Color(1.f, 0.f, 0.f, 1.f);
    // Starts inside the box, so the red stops at the line in column 60 although the path goes on
    // to 70.
    drag({{30.5f, 30.5f}, {70.5f, 30.5f}});
    c->tool = PaintTool::Eraser;
    // Starts inside this time and ends at x = 50.5 with radius 1.5. Pixel 40 goes back to white,
    // pixel 55 lies beyond the eraser and stays red, and the line at 60 is untouched.
    drag({{25.5f, 30.5f}, {50.5f, 30.5f}});
    EXPECT_EQ(c->buffer().pixel(40, 30), kWhite);
    EXPECT_EQ(c->buffer().pixel(55, 30), kRed);
    EXPECT_EQ(c->buffer().pixel(60, 30), kBlack);
}

TEST_F(PaintCanvasTest, FullScreenQuadFitsTheCameraView) {
    struct Case {
        const char* what;
        bool orthographic;
        glm::vec2 size;
    };
    // At 10 units, a 60° view is 2 × 10 × tan 30° high.
    const Case cases[] = {{"orthographic", true, {8.f, 6.f}}, {"perspective", false, {15.396f, 11.547f}}};
    // The perspective height is 2 × 10 × tan 30° ≈ 11.547, and the 4:3 screen makes it 11.547 × 4
    // / 3 ≈ 15.396 wide.
    for (const Case& k : cases) {
        camera->orthographic = k.orthographic;
        // Off the origin, so a fit that ignores the camera's position fails. The canvas starts far
        // away at (-50, 7, 3) and has to end up on the camera's axis, 10 units ahead, at (2, 1,
        // 0).
        camera->transform().setPosition({2.f, 1.f, -10.f});
        PaintCanvas* c = makeCanvas(
            [](PaintCanvas& p) {
                p.fullScreenQuad = true;
                p.quadSize = {1.f, 1.f};
                p.maskImage = blankMask(120, 90);
            },
            {-50.f, 7.f, 3.f});
        EXPECT_NEAR(c->quadSize.x, k.size.x, 1e-3f) << k.what;
        EXPECT_NEAR(c->quadSize.y, k.size.y, 1e-3f) << k.what;
        glm::vec3 p = c->transform().position();
        EXPECT_NEAR(glm::distance(p, glm::vec3(2.f, 1.f, 0.f)), 0.f, 1e-4f) << k.what;
        // The mask's width, not the 80 set by makeCanvas: a mask decides the size of the buffer.
        EXPECT_EQ(c->buffer().width(), 120);
        // The screen's corners are the texture's.
        bool inside = false;
        // Screen (0, 0) is the bottom left corner, which is the last row of the texture, hence y =
        // 90.
        auto lo = c->screenToPixel({0.f, 0.f}, &inside);
        ASSERT_TRUE(lo);
        EXPECT_NEAR(lo->x, 0.f, 1e-2f);
        EXPECT_NEAR(lo->y, 90.f, 1e-2f);
        // Just short of the corner, so that the point falls inside the quad and not on its edge.
        // 799.9 / 800 × 120 is about 119.99, within the tolerance below.
        auto hi = c->screenToPixel({799.9f, 599.9f}, &inside);
        ASSERT_TRUE(hi);
        EXPECT_TRUE(inside) << k.what;
        EXPECT_NEAR(hi->x, 120.f, 0.1f);
        EXPECT_NEAR(hi->y, 0.f, 0.1f);
        ASSERT_TRUE(c->surface());
        EXPECT_EQ(c->surface()->rectTransform()->sizeDelta, c->quadSize) << "the picture covers the quad";
        engine.destroy(&c->gameObject());
        engine.step();
    }
}

TEST_F(PaintCanvasTest, HooksRunAtWakeAndInsideTheFullScreenSetUp) {
    std::vector<std::string> seen;
    // The surface is made during set-up, so a null one here shows that the hook runs first and
    // that the mask it sets is the one set-up uses.
    HookGuard wake{PaintCanvas::addWakeHook([&](PaintCanvas& c) {
        seen.push_back(std::string("wake") + (c.surface() ? " after set-up" : ""));
        c.setMaskImage(blankMask(30, 20));
    })};
    // A quadSize still at 1 × 1 shows that this hook runs before the quad is fitted to the camera.
    HookGuard full{PaintCanvas::addFullScreenHook([&](PaintCanvas& c) {
        seen.push_back(c.quadSize == glm::vec2(1.f) ? "full-screen" : "full-screen after the fit");
        c.setMaskImage(blankMask(50, 40));
    })};

    PaintCanvas* plain = makeCanvas([](PaintCanvas& p) { p.quadSize = {1.f, 1.f}; });
    // Without fullScreenQuad the second hook stays silent, and the quad keeps the size it was
    // given.
    EXPECT_THAT(seen, ElementsAre("wake"));
    EXPECT_EQ(plain->buffer().width(), 30);
    EXPECT_EQ(plain->quadSize, glm::vec2(1.f));

    seen.clear();
    PaintCanvas* full_ = makeCanvas([](PaintCanvas& p) {
        p.quadSize = {1.f, 1.f};
        p.fullScreenQuad = true;
    });
    // Both hooks set a mask here, 30 wide and then 50 wide; the later one wins.
    EXPECT_THAT(seen, ElementsAre("wake", "full-screen"));
    EXPECT_EQ(full_->buffer().width(), 50) << "the mask set in the full-screen hook is the one used";
}

TEST_F(PaintCanvasTest, NewMaskStartsAFreshPictureOnTheSameTexture) {
    PaintCanvas* c = makeCanvas();
    int id = c->textureId();
    drag({{1.5f, 1.5f}, {9.5f, 1.5f}});
    ASSERT_GT(paintedCount(*c), 0);
    uint64_t version = c->buffer().texture()->version;

    // Written straight into the field, as a tween or game code might: seen the next frame.
    c->maskImage = maskOf({"..#..", "..#..", "..#.."});
    // The canvas notices a changed field while a frame runs, so without this step the old picture
    // would still be there.
    engine.step();
    EXPECT_EQ(c->buffer().width(), 5);
    EXPECT_EQ(c->buffer().regionCount(), 2);
    EXPECT_EQ(c->buffer().undoCount(), 0);
    // The texture keeps its id through the change of size, so whatever refers to it by id stays
    // valid; the higher version tells that its contents are new.
    EXPECT_EQ(c->textureId(), id);
    EXPECT_GT(c->buffer().texture()->version, version);

    // The outline's smooth edge lies over the picture, on the new mask's lines only.
    ASSERT_TRUE(c->lineOverlay());
    int lines = c->lineOverlay()->textureId;
    auto overlay = engine.get<TextureStore>().get(lines);
    ASSERT_TRUE(overlay);
    ASSERT_EQ(overlay->width, 5);
    // Four bytes per pixel with alpha last: column 2 of the top row is on the line and opaque,
    // column 0 is off it and clear.
    EXPECT_EQ(overlay->rgba[size_t(2) * 4 + 3], 255);
    EXPECT_EQ(overlay->rgba[size_t(0) * 4 + 3], 0);

    // The mask already shown, set again, keeps what is painted on it.
    ASSERT_TRUE(c->fillAt(0, 0));
    // The very same mask object, so this must not count as a change, or the fill above would be
    // lost.
    c->setMaskImage(c->maskImage);
    EXPECT_EQ(c->buffer().pixel(0, 0), Pixel::from(c->brushColor));

    engine.destroy(&c->gameObject());
    engine.step();
    // Uses the ids saved earlier, since the canvas itself can no longer be asked.
    EXPECT_FALSE(engine.get<TextureStore>().get(id)) << "a destroyed canvas gives its texture back";
    EXPECT_FALSE(engine.get<TextureStore>().get(lines));
}

// The outline a game shows instead of the stepped one.
class FixedChoice : public MaskList {
public:
    // Overrides only the choice of image; the inherited index still steps, as the logged numbers
    // show.
    int imageToShow() const override { return 3; }
};

TEST_F(PaintCanvasTest, MaskListStepsItsIndexAndShowsWhatItChooses) {
    PaintCanvas* c = makeCanvas();
    std::vector<std::shared_ptr<Mask>> images;
    // Each mask has its own width, so the width of the buffer tells which one is shown: 10, 20, 30
    // and 40 stand for entries 0 to 3.
    for (int w : {10, 20, 30, 40}) images.push_back(blankMask(w, 5));

    SceneObject* o = engine.createObject("@ExampleSetNewMaskImage");
    auto* stepped = o->addComponent<MaskList>();
    stepped->canvas = c;
    stepped->images = images;
    auto* fixed = o->addComponent<FixedChoice>();
    fixed->canvas = c;
    fixed->images = images;

    std::vector<std::string> logged, widths;
    for (int i = 0; i < 5; ++i) {
        Log::clear();
        stepped->NextMaskImage();
        widths.push_back(std::to_string(c->buffer().width()));
        fixed->NextMaskImage();
        widths.push_back(std::to_string(c->buffer().width()));
        for (const auto& l : Log::lines()) logged.push_back(l.text);
    }
    // Each list logs its own index after stepping, and the two take turns, so the numbers come in
    // pairs. Four images make the fourth step wrap from 3 to 0. In the widths the stepped list
    // follows its index, while the other gives 40 every time.
    EXPECT_THAT(logged, ElementsAre("1", "1", "2", "2", "3", "3", "0", "0", "1", "1"));
    EXPECT_THAT(widths, ElementsAre("20", "40", "30", "40", "40", "40", "10", "40", "20", "40"));

    Log::clear();
    // With no images there is nothing to step to: the index stays at 0 and nothing is logged.
    auto* none = o->addComponent<MaskList>();
    none->canvas = c;
    none->NextMaskImage();
    EXPECT_TRUE(Log::lines().empty());
    EXPECT_EQ(none->index, 0);
}

// The colouring scene as a file: the canvas comes before the mask list, and a wake hook picks
// the outline from the list the way the game's does.
TEST_F(PaintCanvasTest, SceneFileSetsUpTheCanvasFromItsMaskList) {
    AssetCatalog::global().setContentDir(LH_SOURCE_DIR);
    // Counts from 1, so 3 picks entry 2 of the list, "lion".
    int picture = 3;
    HookGuard wake{PaintCanvas::addWakeHook([&](PaintCanvas& c) {
        SceneObject* o = c.engine().findPath("@ExampleSetNewMaskImage");
        MaskList* list = o ? o->getComponent<MaskList>() : nullptr;
        // A failed ASSERT returns from the hook alone, not from the test; it keeps the null list
        // from being used below.
        ASSERT_TRUE(list) << "the later object is already there, with its fields set";
        c.setMaskImage(list->images[size_t(picture - 1)]);
    })};
    auto result = loadSceneText(engine, R"({"objects": [
        {"name": "DrawingPlaneCanvas", "components": [
            {"type": "PaintCanvas", "fullScreenQuad": true, "brushSize": 12, "tool": "Fill"}]},
        {"name": "@ExampleSetNewMaskImage", "components": [
            {"type": "MaskList", "canvas": "/DrawingPlaneCanvas",
             "images": ["flower", "croco", "lion", "mailhen"]}]}]})",
                                "DrawingScene.json");
    // Reports each loading problem as a failure of its own, with its text, without stopping the
    // test.
    for (const auto& p : result.problems) ADD_FAILURE() << p.text();
    engine.step();
    auto* c = engine.find("DrawingPlaneCanvas")->getComponent<PaintCanvas>();
    ASSERT_TRUE(c && c->isSetUp());
    EXPECT_EQ(c->maskImage->name, "lion");
    EXPECT_EQ(c->buffer().width(), 1200);
    EXPECT_EQ(c->quadSize, glm::vec2(8.f, 6.f));
    EXPECT_EQ(c->tool, PaintTool::Fill);

    auto* list = engine.find("@ExampleSetNewMaskImage")->getComponent<MaskList>();
    // Called by name through the registry, so this also checks that the methods are registered.
    // The list's index is still 0, whatever the hook showed, so one step leads to entry 1,
    // "croco".
    EXPECT_TRUE(Registry::global().call(*list, "NextMaskImage"));
    EXPECT_EQ(c->maskImage->name, "croco");
    EXPECT_TRUE(Registry::global().call(*c, "SetPanZoomMode", MethodArg(true)));
    EXPECT_TRUE(c->panZoomMode());
}

}  // namespace
