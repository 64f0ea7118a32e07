/*
 * Checks how the picture number chosen in the menu becomes the outline on the colouring canvas.
 * The first test calls the mapping directly with good and bad numbers. The others build a small
 * scene from JSON through load(), which stores the choice in GameManager before the canvas exists,
 * and then read the canvas's mask image. One of them also steps the mask list to show that its
 * index and the canvas outline are independent.
 */
#include "../GameFixture.h"

#include "app/GameManager.h"
#include "levels/drawing/MaskChoice.h"
#include "platform/registry/loader/SceneFiles.h"
#include "platform/services/paint/MaskList.h"
#include "platform/services/paint/PaintCanvas.h"

#include <climits>
#include <string>
#include <vector>

using platform::MaskList;
using platform::PaintCanvas;

namespace {

TEST_F(GameFixture, PictureNumbersPickTheirOutlineAndOthersTheFirstWithAWarning) {
    struct Case {
        int shapeSelection, expected;
        bool warned;
    };
    // Numbers count from 1 and indices from 0, so with four outlines 1 to 4 give 0 to 3. Whatever
    // lies outside that range gives 0 and one warning. INT_MIN is included because subtracting 1
    // from it would overflow.
    const Case cases[] = {{1, 0, false}, {2, 1, false}, {4, 3, false},      {0, 0, true},
                          {5, 0, true},  {-1, 0, true}, {INT_MIN, 0, true}, {INT_MAX, 0, true}};
    for (const Case& c : cases) {
        // Clearing per case makes the line count belong to this number alone.
        platform::Log::clear();
        EXPECT_EQ(MaskChoice::pictureIndex(c.shapeSelection, 4), c.expected) << c.shapeSelection;
        EXPECT_EQ(platform::Log::lines().size(), c.warned ? 1u : 0u) << c.shapeSelection;
    }
}

// A colouring scene of its own: the canvas before the mask list, as in the shipped one.
class MaskChoiceSceneTest : public GameFixture {
protected:
    PaintCanvas* load(int shapeSelection, const std::string& images, bool fullScreen) {
        // A test may call load() several times. The old roots go first and a frame passes, so that
        // the lookup by name below finds the new canvas. Pointers from an earlier load must not be
        // used after this.
        for (auto* o : roots_) engine->destroy(o);
        frames(1);
        GameManager::Reset();
        GameManager::Instance().shapeSelection = shapeSelection;
        auto result = platform::loadSceneText(*engine,
                                              R"({"objects": [
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
             "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 5}]},
            {"name": "DrawingPlaneCanvas", "components": [{"type": "PaintCanvas", "fullScreenQuad": )" +
                                                  std::string(fullScreen ? "true" : "false") + R"(}]},
            {"name": "@ExampleSetNewMaskImage", "components": [
                {"type": "MaskList", "canvas": "/DrawingPlaneCanvas", "images": )" +
                                                  images + "}]}]}",
                                              "Colouring.json");
        // A problem in the scene text fails the test here instead of showing up later as a missing
        // object.
        for (const auto& p : result.problems) ADD_FAILURE() << p.text();
        roots_ = result.roots;
        frames(1);
        return engine->find("DrawingPlaneCanvas")->getComponent<PaintCanvas>();
    }
    std::vector<platform::SceneObject*> roots_;
};

TEST_F(MaskChoiceSceneTest, TheCanvasWakesWithTheChosenOutlineInEitherSetUp) {
    const std::string four = R"(["flower", "croco", "lion", "mailhen"])";
    for (bool fullScreen : {false, true}) {
        PaintCanvas* c = load(4, four, fullScreen);
        ASSERT_TRUE(c && c->maskImage);
        EXPECT_EQ(c->maskImage->name, "mailhen") << fullScreen;
        // Entering without a choice, or with a list shorter than the choice, shows the first.
        EXPECT_EQ(load(0, four, fullScreen)->maskImage->name, "flower");
        // Choice 3 means index 2, which a list of two doesn't have, so index 0 is used.
        EXPECT_EQ(load(3, R"(["flower", "croco"])", fullScreen)->maskImage->name, "flower");
    }
}

TEST_F(MaskChoiceSceneTest, SteppingTheListLogsItsIndexWhileTheChosenOutlineStays) {
    PaintCanvas* c = load(2, R"(["flower", "croco", "lion", "mailhen"])", false);
    auto* list = engine->find("@ExampleSetNewMaskImage")->getComponent<MaskList>();
    platform::Log::clear();
    std::vector<std::string> outlines;
    // Four outlines and five steps make the index wrap once. The first logged value is 1 although
    // picture 2 was chosen, so the list counts from 0 and not from the choice.
    for (int i = 0; i < 5; ++i) {
        list->NextMaskImage();
        outlines.push_back(c->maskImage->name);
    }
    std::vector<std::string> logged;
    for (auto& l : platform::Log::lines()) logged.push_back(l.text);
    EXPECT_EQ(logged, (std::vector<std::string>{"1", "2", "3", "0", "1"}));
    EXPECT_EQ(outlines, std::vector<std::string>(5, "croco"));
}

}  // namespace
