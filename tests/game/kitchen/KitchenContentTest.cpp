/*
 * Loads a tiny kitchen scene with two fruit buttons and checks that per-fruit lists shorter than
 * the button list are reported as scene problems. kitchenScene() writes the JSON with a chosen
 * list length, and the test loads it once with enough entries and once with too few.
 */
#include "../GameFixture.h"

#include "levels/kitchen/Kitchen.h"

#include <string>
#include <vector>

namespace {

// Two fruit buttons and per-fruit lists of `entries` each.
std::string kitchenScene(int entries) {
    std::string sprites, colors;
    for (int i = 0; i < entries; ++i) {
        // The separator is left out before the first entry, so two entries give "btn_next",
        // "btn_next" and the JSON stays valid.
        sprites += std::string(i ? ", " : "") + "\"btn_next\"";
        colors += std::string(i ? ", " : "") + "\"#ff9900\"";
    }
    return R"({"name": "K", "objects": [
  {"name": "Fruit0", "components": [{"type": "Button"}]},
  {"name": "Fruit1", "components": [{"type": "Button"}]},
  {"name": "Kitchen", "components": [{"type": "Kitchen",
    "fruiteGridBtns": ["/Fruit0", "/Fruit1"],
    "fruiteSprites": [)" +
           sprites + R"(], "layerSprite": [)" + sprites + R"(], "_glassJuiceLayerSprites": [)" + sprites +
           R"(], "juiceColor": [)" + colors + R"(]}]}
]})";
}

class KitchenContentTest : public GameFixture {};

TEST_F(KitchenContentTest, AFruitButtonWithoutItsPicturesAndColourIsASceneProblem) {
    for (int entries : {2, 1}) {
        SCOPED_TRACE(entries);
        std::vector<std::string> problems;
        std::string text = kitchenScene(entries);
        // The callback owns a copy of the text but writes to the local problems list by reference,
        // so the scene has to load within this pass of the loop.
        engine->registerScene("K" + std::to_string(entries), [&problems, text](platform::Engine& e, platform::Scene&) {
            for (auto& p : platform::loadSceneText(e, text, "k.json").problems) problems.push_back(p.message);
        });
        ASSERT_TRUE(engine->loadSceneNow("K" + std::to_string(entries)));
        if (entries == 2) {
            EXPECT_TRUE(problems.empty()) << problems.front();
            continue;
        }
        for (const char* field : {"fruiteSprites", "layerSprite", "_glassJuiceLayerSprites", "juiceColor"}) {
            bool named = false;
            // The message must hold both the field name and the counts, so one report can't
            // satisfy the check for another field.
            for (auto& p : problems)
                named = named || p.find(std::string(field) + " has 1 entries for 2") != std::string::npos;
            EXPECT_TRUE(named) << field;
        }
    }
}

}  // namespace
