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

std::shared_ptr<Sprite> makeSprite(const std::string& name, int w, int h, glm::vec2 pivot = {0.5f, 0.5f}) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->width = w;
    s->height = h;
    s->pivot = pivot;
    return s;
}

bool logged(const std::string& needle) {
    for (auto& line : Log::lines())
        if (line.level == LogLevel::Error && line.text.find(needle) != std::string::npos) return true;
    return false;
}

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override { Log::clear(); }
    Engine engine;
};

TEST_F(SpriteTest, LoaderKeepsGoodEntriesAndNamesTheBadOnes) {
    auto path = (std::filesystem::temp_directory_path() / "lh_sprites_test.json").string();
    {
        std::ofstream out(path);
        out << R"({"sprites": [
            {"name": "ball", "width": 64, "height": 32, "pixelsPerUnit": 32, "pivot": [0.5, 0], "border": [1, 2, 3, 4],
             "shapes": [{"circle": 1}]},
            {"name": "nowidth", "height": 10},
            {"name": "badpivot", "width": 1, "height": 1, "pivot": [1]},
            {"name": "ball", "width": 2, "height": 2},
            {"name": "cup", "width": 10, "height": 10}
          ],
          "collections": [
            {"name": "toys", "frames": ["ball", "cup"]},
            {"name": "broken", "frames": ["ball", "missing"]}
          ]})";
    }
    AssetCatalog catalog;
    EXPECT_EQ(loadSpriteFile(catalog, path), 3);
    auto ball = catalog.find<Sprite>("ball");
    ASSERT_TRUE(ball);
    EXPECT_EQ(ball->width, 64);
    EXPECT_EQ(ball->worldSize(), glm::vec2(2.f, 1.f));
    EXPECT_EQ(ball->pivot, glm::vec2(0.5f, 0.f));
    EXPECT_EQ(ball->border, glm::vec4(1, 2, 3, 4));
    EXPECT_TRUE(ball->shapes.is_array());
    EXPECT_FALSE(catalog.find<Sprite>("nowidth"));
    EXPECT_TRUE(logged(path + ": sprites[1] ('nowidth'): \"width\" must be a positive integer"));
    EXPECT_TRUE(logged("sprites[2] ('badpivot'): \"pivot\" must be [x, y]"));
    EXPECT_TRUE(logged("sprites[3] ('ball'): the name is used by an earlier sprite"));
    auto toys = catalog.find<SpriteCollection>("toys");
    ASSERT_TRUE(toys);
    EXPECT_EQ(toys->frameNames, (std::vector<std::string>{"ball", "cup"}));
    EXPECT_EQ(toys->frame("cup"), catalog.find<Sprite>("cup"));
    EXPECT_FALSE(catalog.find<SpriteCollection>("broken"));
    EXPECT_TRUE(logged("collections[1] ('broken'): unknown sprite 'missing'"));

    Log::clear();
    { std::ofstream(path) << "{not json"; }
    EXPECT_EQ(loadSpriteFile(catalog, path), 0);
    EXPECT_TRUE(logged(path + ": not valid JSON"));
    std::remove(path.c_str());
}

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
    EXPECT_EQ(ts->spriteName, "sad");
    EXPECT_TRUE(logged("collection 'faces' has no frame 'angry'"));
    // Size follows the frame and the toolkit scale.
    ts->scale = {2.f, 1.f, 1.f};
    EXPECT_EQ(ts->bounds().size(), glm::vec3(2.f, 2.f, 0.f));
}

TEST_F(SpriteTest, BoundsFollowPivotScaleAndDrawMode) {
    auto* o = engine.createObject("S");
    auto* sr = o->addComponent<SpriteRenderer>();
    sr->sprite = makeSprite("s", 200, 100, {0.f, 0.f});
    o->transform().setPosition({1.f, 1.f, 0.f});
    o->transform().setLocalScale({2.f, 3.f, 1.f});
    Bounds b = sr->bounds();
    EXPECT_EQ(b.min(), glm::vec3(1.f, 1.f, 0.f));
    EXPECT_EQ(b.max(), glm::vec3(5.f, 4.f, 0.f));
    // Flips mirror the picture, not the box.
    sr->flipX = true;
    EXPECT_EQ(sr->bounds().min(), b.min());
    sr->drawMode = SpriteDrawMode::Sliced;
    sr->size = {1.f, 1.f};
    EXPECT_EQ(sr->bounds().max(), glm::vec3(3.f, 4.f, 0.f));
}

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
    auto add = [&](const char* name, int order, const char* layer, float z) {
        auto* o = engine.createObject(name);
        o->transform().setPosition({0, 0, z});
        auto* sr = o->addComponent<SpriteRenderer>();
        sr->sprite = makeSprite(name, 10, 10);
        sr->sortingOrder = order;
        sr->sortingLayerName = layer;
        return sr;
    };
    add("front", -5, "Front", 0);
    add("high", 3, "Default", 0);
    add("nearLow", 0, "Default", 1);
    add("farLow", 0, "Default", 5);
    add("back", 100, "Back", 0);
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
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        auto* sr = engine.createObject(name)->addComponent<SpriteRenderer>();
        sr->sprite = makeSprite(name, 10, 10);
        sprites.push_back(sr);
    }
    auto drawn = [&] {
        std::string out;
        DrawList list = rs->buildDrawList();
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
    EXPECT_EQ(drawn(), "ceba");
}

// The game's own sprites file, through the loaders the registration adds to the catalogue.
TEST_F(SpriteTest, ContentSpritesLoadLazilyWithoutErrors) {
    nlohmann::json doc;
    {
        std::ifstream in(std::string(LH_SOURCE_DIR) + "/assets/sprites.json");
        ASSERT_TRUE(in);
        doc = nlohmann::json::parse(in);
    }
    auto& catalog = AssetCatalog::global();
    catalog.setContentDir(LH_SOURCE_DIR);
    registerRenderComponents(Registry::global());
    for (auto& entry : doc["sprites"]) EXPECT_TRUE(catalog.find<Sprite>(entry["name"].get<std::string>()));
    if (doc.contains("collections")) {
        for (auto& entry : doc["collections"])
            EXPECT_TRUE(catalog.find<SpriteCollection>(entry["name"].get<std::string>()));
    }
    for (auto& line : Log::lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

}  // namespace
