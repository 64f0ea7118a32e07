/*
 * Opens the colouring scene for a numbered picture, works its tools and checks the state they
 * leave on the paint canvas. The picture number travels through GameManager, so open() sets it
 * before loading. Each open() loads the scene anew and replaces the tools and canvas pointers,
 * which is how the second test tells a kept picture from one that merely stayed in memory on the
 * canvas.
 */
#include "../GameFixture.h"

#include "app/GameManager.h"
#include "levels/drawing/ColouringTools.h"
#include "platform/render/Sprite.h"
#include "platform/services/paint/PaintCanvas.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

#include <glm/geometric.hpp>

using platform::PaintCanvas;
using platform::PaintTool;

namespace {

// The shipped colouring scene, entered for a chosen picture.
class ColouringSceneTest : public GameFixture {
protected:
    // Returns null when the scene has no ColouringTools, so ASSERT_TRUE(open(...)) ends the test
    // before a null canvas is used.
    PaintCanvas* open(int picture) {
        GameManager::Instance().shapeSelection = picture;
        EXPECT_TRUE(engine->loadSceneNow("DrawingScene"));
        frames(2);
        tools = engine->findObjectOfType<ColouringTools>();
        EXPECT_NE(tools, nullptr);
        canvas = tools ? tools->canvas.get() : nullptr;
        return canvas;
    }
    // The path has to name an object present in the loaded scene.
    glm::vec3 at(const char* path) { return engine->findPath(path)->transform().position(); }

    ColouringTools* tools = nullptr;
    PaintCanvas* canvas = nullptr;
};

TEST_F(ColouringSceneTest, ToolsSetUpTheBrushAndTheMoveSwitchStopsPainting) {
    ASSERT_TRUE(open(3));
    EXPECT_EQ(canvas->maskImage->name, "lion");
    EXPECT_EQ(canvas->tool, PaintTool::Brush);
    EXPECT_GT(canvas->softEdge, 0.f) << "a child's strokes have soft edges";

    tools->ChooseColour(4);
    EXPECT_EQ(canvas->brushColor, tools->colours[4]);
    EXPECT_LT(glm::distance(tools->colourMark->transform().position(), at("/Canvas/Palette/Colour4")), 1e-4f);
    tools->ChooseEraser();
    EXPECT_EQ(canvas->tool, PaintTool::Eraser);
    EXPECT_LT(glm::distance(tools->toolMark->transform().position(), at("/Canvas/Tools/Eraser")), 1e-4f);
    // Picking a colour after the eraser paints again, with the brush chosen before.
    tools->ChooseColour(1);
    EXPECT_EQ(canvas->tool, PaintTool::Brush);
    // The eraser does not change chosenBrush, which is why the earlier size can come back.
    EXPECT_EQ(canvas->brushSize, tools->brushSizes[size_t(tools->chosenBrush)]);
    tools->ChooseFill();
    EXPECT_EQ(canvas->tool, PaintTool::Fill);

    // Three things switch together here and again on the way back: the canvas mode, the controller
    // object and the button's picture.
    tools->TogglePanZoom();
    EXPECT_TRUE(canvas->panZoomMode());
    EXPECT_TRUE(tools->panZoomController->activeSelf());
    EXPECT_EQ(tools->modeButton->sprite->name, "d_btn_mode_move");
    tools->ChooseBrush(2);
    EXPECT_FALSE(canvas->panZoomMode()) << "choosing a brush goes back to painting";
    EXPECT_FALSE(tools->panZoomController->activeSelf());
    EXPECT_EQ(tools->modeButton->sprite->name, "d_btn_mode_paint");
    EXPECT_EQ(canvas->brushSize, tools->brushSizes[2]);

    // An index outside the palette is ignored, so the choice stays at 1 from the earlier call.
    tools->ChooseColour(99);
    EXPECT_EQ(tools->chosenColour, 1);
}

TEST_F(ColouringSceneTest, EachOutlinesPictureIsKeptWhenTheChildLeavesAndComesBack) {
    ASSERT_TRUE(open(2));
    ASSERT_TRUE(canvas->fillAt(5, 5));
    int painted = canvas->buffer().paintedCount();
    // A large filled area makes the later comparisons meaningful: an empty picture could not pass
    // for a restored one.
    ASSERT_GT(painted, 1000);

    // Home leads back to the book through the loading screen.
    engine->findPath("/Canvas/HomeBtn")->getComponent<platform::Button>()->click();
    // The click only asks for the change of scene; a frame has to run before the loading screen is
    // active.
    frames(1);
    EXPECT_EQ(engine->activeSceneName(), "1.1.LoadingScreen");

    ASSERT_TRUE(open(2));
    EXPECT_EQ(canvas->buffer().paintedCount(), painted);
    ASSERT_TRUE(open(1));
    EXPECT_EQ(canvas->buffer().paintedCount(), 0) << "another outline has a picture of its own";

    // A new picture is kept too, and can be taken back before leaving.
    ASSERT_TRUE(open(2));
    tools->NewPicture();
    EXPECT_EQ(canvas->buffer().paintedCount(), 0);
    tools->Undo();
    EXPECT_EQ(canvas->buffer().paintedCount(), painted);
    // This time the clearing is not undone, and the scene is reloaded without pressing Home, so
    // the empty picture must have been kept by then.
    tools->NewPicture();
    ASSERT_TRUE(open(2));
    EXPECT_EQ(canvas->buffer().paintedCount(), 0);
}

}  // namespace
