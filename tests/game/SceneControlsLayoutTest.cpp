#include "GameFixture.h"
#include "SceneLayout.h"

#include "app/GameManager.h"
#include "app/SceneCatalog.h"
#include "levels/classroom/DragAndDrawLine.h"
#include "levels/lab/LabItemsDrag.h"
#include "levels/lab/LemonDrag.h"
#include "minigames/BurgerDrag.h"
#include "minigames/Check.h"
#include "minigames/MachineTap.h"
#include "minigames/MiniGameSelection.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics3D.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "presentation/Drag.h"
#include "presentation/DragRotation.h"
#include "presentation/EatScript.h"
#include "presentation/Eating.h"
#include "presentation/meshDrag.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <fstream>
#include <set>

using namespace platform;

namespace {

constexpr float kW = 1280.f, kH = 720.f, kFinger = 96.f;

// The burger's plate is also what the falling pieces land on: a taller box would change the catch.
const std::set<std::string> smallOnPurpose = {"/Stack"};

std::vector<std::string> buildList() {
    std::ifstream in(std::string(LH_SOURCE_DIR) + "/scenes/build.json");
    std::vector<std::string> names;
    const nlohmann::json build = nlohmann::json::parse(in);
    for (auto& n : build.at("scenes")) names.push_back(n.get<std::string>());
    return names;
}

int miniGameNumber(const std::string& scene) {
    for (int n = 1; n < 20; ++n)
        if (SceneCatalog::miniGameScene(n) == scene) return n;
    return 0;
}

// Components that answer a finger on their object's collider.
bool takesWorldTouches(SceneObject& o) {
    return o.getComponent<Drag>() || o.getComponent<meshDrag>() || o.getComponent<DragRotation>() ||
           o.getComponent<DragAndDrawLine>() || o.getComponent<LabItemsDrag>() || o.getComponent<LemonDrag>() ||
           o.getComponent<BurgerDrag>() || o.getComponent<Check>() || o.getComponent<MachineTap>() ||
           o.getComponent<EatScript>() || o.getComponent<Eating>();
}

bool related(SceneObject& a, SceneObject& b) {
    return &a == &b || a.transform().isChildOf(b.transform()) || b.transform().isChildOf(a.transform());
}

// The pixels a finger can press: a button's rectangle or a collider's shape seen by the camera.
std::optional<ScreenRect> touchArea(Engine& engine, SceneObject& o) {
    if (auto* b = o.getComponent<Button>()) {
        auto* rt = o.getComponent<RectTransform>();
        if (!b->isInteractable() || !rt) return std::nullopt;
        return screenRectOf(engine, *rt);
    }
    if (!takesWorldTouches(o)) return std::nullopt;
    const glm::vec2 scale = glm::abs(glm::vec2(o.transform().lossyScale()));
    if (auto* box = o.getComponent<BoxCollider2D>(); box && box->enabled()) {
        glm::vec2 h = box->size * scale * 0.5f, c = box->worldCenter();
        return worldScreenRect(c - h, c + h);
    }
    if (auto* circle = o.getComponent<CircleCollider2D>(); circle && circle->enabled()) {
        glm::vec2 h(circle->radius * std::max(scale.x, scale.y)), c = circle->worldCenter();
        return worldScreenRect(c - h, c + h);
    }
    if (auto* box = o.getComponent<BoxCollider>(); box && box->enabled()) {
        ScreenRect r{glm::vec2(1e9f), glm::vec2(-1e9f)};
        for (int i = 0; i < 8; ++i) {
            glm::vec3 corner = box->center + box->size * (glm::vec3(i & 1, (i >> 1) & 1, (i >> 2) & 1) - 0.5f);
            glm::vec2 p(Camera::main()->worldToScreenPoint(o.transform().transformPoint(corner)));
            r.lo = glm::min(r.lo, p), r.hi = glm::max(r.hi, p);
        }
        return r;
    }
    return std::nullopt;
}

class SceneControlsLayoutTest : public GameFixture, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Screen::setSize(int(kW), int(kH));
    }
    void TearDown() override {
        Screen::setSize(1920, 1080);
        GameFixture::TearDown();
    }

    // Loads the scene as a child reaches it; returns the scene whose controls are checked (all
    // loaded scenes when null).
    Scene* reach(const std::string& name) {
        GameManager::Reset();
        GameManager::Instance().shapeSelection = 1;
        if (int game = miniGameNumber(name)) {
            EXPECT_TRUE(engine->loadSceneNow("0.Splash"));
            seconds(2.5);
            EXPECT_EQ(engine->activeSceneName(), SceneCatalog::MainMenu);
            MiniGameSelection* ring = nullptr;
            engine->forEachObject([&](SceneObject& o) {
                if (!ring) ring = o.getComponent<MiniGameSelection>();
            });
            EXPECT_NE(ring, nullptr);
            if (!ring) return nullptr;
            ring->LoadSelectedGame(game);
            seconds(1.0);
            for (Scene* s : engine->loadedScenes())
                if (s->name() == name) return s;
            ADD_FAILURE() << name << " did not load over the menu";
            return nullptr;
        }
        EXPECT_TRUE(engine->loadSceneNow(name));
        seconds(name == "0.Splash" || name == SceneCatalog::LoadingScreen ? 0.2 : 1.5);
        return nullptr;
    }

    // Every live control under `root` (or in `scene`, or anywhere) is whole on the screen, fits a
    // finger and takes a touch at its centre itself.
    int check(const std::string& where, Scene* scene, SceneObject* root) {
        std::vector<SceneObject*> all;
        engine->forEachObject([&](SceneObject& o) {
            if (!o.activeInHierarchy()) return;
            if (scene && o.scene() != scene) return;
            if (root && &o != root && !o.transform().isChildOf(root->transform())) return;
            all.push_back(&o);
        });
        Input& input = engine->get<Input>();
        int controls = 0;
        for (SceneObject* o : all) {
            std::optional<ScreenRect> r = touchArea(*engine, *o);
            // Scaled to nothing: waiting for its pop-in, not yet shown.
            if (!r || r->shortSide() <= 0.f) continue;
            ++controls;
            const std::string name = where + ": " + o->path();
            EXPECT_TRUE(r->lo.x >= -0.5f && r->lo.y >= -0.5f && r->hi.x <= kW + 0.5f && r->hi.y <= kH + 0.5f)
                << name << " runs off the screen: " << r->lo.x << "," << r->lo.y << " - " << r->hi.x << "," << r->hi.y;
            if (!smallOnPurpose.count(o->path())) {
                EXPECT_GE(r->shortSide(), kFinger - 0.01f)
                    << name << " is too small for a finger: " << r->hi.x - r->lo.x << "x" << r->hi.y - r->lo.y;
            }
            std::optional<glm::vec2> centre = input.screenPointOf(*o);
            if (!centre) {
                ADD_FAILURE() << name << " is seen by no camera";
                continue;
            }
            SceneObject* top = input.touchTargetAt(*centre);
            // A panel opened by hand leaves the scene's own controls up, which its flow would
            // hide or leave under the panel: only art and other panels count as covering it.
            if (root && top && top->getComponent<Button>() && !related(*top, *root)) continue;
            // An open popup is modal over what lies under it.
            if (!root && top && inPopupOrCarousel(*top) && !inPopupOrCarousel(*o)) continue;
            // A live button laid whole over another stands in for it (a locked page's buy button).
            if (top && !related(*top, *o) && top->getComponent<Button>() && top->getComponent<RectTransform>()) {
                ScreenRect over = screenRectOf(*engine, *top->getComponent<RectTransform>());
                if (over.lo.x <= r->lo.x && over.lo.y <= r->lo.y && over.hi.x >= r->hi.x && over.hi.y >= r->hi.y)
                    continue;
            }
            EXPECT_TRUE(top && related(*top, *o))
                << name << " is hidden at its centre (" << centre->x << ", " << centre->y << ") behind "
                << (top ? top->path() : std::string("nothing"));
        }
        return controls;
    }
};

}  // namespace

TEST_P(SceneControlsLayoutTest, EveryControlIsOnScreenBigEnoughAndOnTop) {
    const std::string name = GetParam();
    Scene* scene = reach(name);
    if (::testing::Test::HasFatalFailure()) return;
    check(name, scene, nullptr);

    // Each closed popup or panel on its own, opened over the scene.
    std::vector<SceneObject*> closed;
    engine->forEachObject([&](SceneObject& o) {
        if (o.activeSelf() || (scene && o.scene() != scene)) return;
        Transform* parent = o.transform().parent();
        if (parent && !parent->gameObject().activeInHierarchy()) return;
        const std::string& n = o.name();
        if (n.find("Popup") != std::string::npos || n.find("PopUp") != std::string::npos ||
            n.find("Panel") != std::string::npos)
            closed.push_back(&o);
    });
    const size_t scenes = engine->loadedScenes().size();
    const std::string active = engine->activeSceneName();
    for (SceneObject* panel : closed) {
        const std::string path = panel->path();
        panel->setActive(true);
        seconds(0.8);
        // A panel that leaves the scene on opening has nothing more to show here.
        if (engine->loadedScenes().size() != scenes || engine->activeSceneName() != active) break;
        check(name + " with " + path + " open", scene, panel);
        panel->setActive(false);
        frames(1);
    }
}

INSTANTIATE_TEST_SUITE_P(BuildList, SceneControlsLayoutTest, ::testing::ValuesIn(buildList()), [](const auto& info) {
    std::string id;
    for (char c : info.param) id += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return id;
});
