/*
 * Draws small scenes into memory and checks single pixels of the result. The fixture builds an
 * engine with a camera and a canvas; a test adds objects to it, render() advances the engine and
 * fills the shared shot, and at() reads a pixel of that shot, so a change to the scene shows up
 * only after another render(). World and canvas positions count from the screen's centre with y
 * up, while at() counts from the top left with y down. The last two tests check window arithmetic
 * and need no engine.
 */
#include "platform/backend/sdl/FrontEnd.h"
#include "platform/backend/sdl/Renderer.h"
#include "platform/core/TextureStore.h"
#include "platform/media/ParticleSystem.h"
#include "platform/render/ShinyEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/LineRenderer.h"
#include "platform/ui/UiScenes.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::sdl;
using namespace uiscenes;
using nlohmann::json;

namespace {

struct Rgb {
    int r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
// Lets gtest print a colour in a failure message; without it the value would come out as raw
// bytes.
std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << "(" << c.r << "," << c.g << "," << c.b << ")"; }

// A 160x90 screen: an orthographic camera one world unit per pixel and an overlay canvas of
// one canvas unit per pixel, both centred on the screen.
class RendererTest : public ::testing::Test {
protected:
    RendererTest() : engine(config()) {
        // 45 is half the screen's height: 90 world units over 90 pixels give one pixel per unit.
        camera = addMainCamera(engine, 45.f);
        // Blue is the background colour in these tests, so a blue pixel means that nothing was
        // drawn there.
        camera->clearColor = Color(0.f, 0.f, 1.f, 1.f);
        canvas = addCanvas(engine, "Canvas");
        canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
        canvas->refresh();
    }
    static EngineConfig config() {
        EngineConfig c;
        c.screenWidth = 160;
        c.screenHeight = 90;
        return c;
    }

    // Pixel (x, y) from the top left of the frame drawn now.
    Rgb at(int x, int y) {
        // Rows run from the top, four bytes a pixel: (10, 2) on a 160 wide frame starts at byte (2
        // * 160 + 10) * 4 = 1320. The caller keeps x and y inside the frame and calls render()
        // first.
        const uint8_t* p = &shot.rgba[(size_t(y) * size_t(shot.width) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    void render() {
        // The step comes before the drawing, so the frame shows the scene after the engine has
        // taken in what the test changed.
        engine.step();
        std::string error;
        ASSERT_TRUE(renderFrame(engine, shot, error)) << error;
        ASSERT_EQ(shot.width, 160);
        ASSERT_EQ(shot.height, 90);
    }
    static std::shared_ptr<Sprite> solid(const char* name, const char* colour) {
        auto s = std::make_shared<Sprite>();
        s->name = name;
        s->width = s->height = 20;
        // One pixel per unit makes the sprite 20 world units wide: at the origin it covers screen
        // x 70..90 and y 35..55.
        s->pixelsPerUnit = 1.f;
        s->svg = std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"><rect width="20" )") +
                 R"(height="20" fill=")" + colour + R"("/></svg>)";
        return s;
    }

    Engine engine;
    Camera* camera = nullptr;
    Canvas* canvas = nullptr;
    // The last frame drawn; render() overwrites it.
    Pixels shot;
    const Rgb blue{0, 0, 255}, red{255, 0, 0}, green{0, 255, 0};
};

}  // namespace

TEST_F(RendererTest, CameraClearsAndSpritesSortByOrder) {
    SceneObject* a = engine.createObject("A");
    auto* ra = a->addComponent<SpriteRenderer>();
    ra->sprite = solid("red", "#ff0000");
    ra->sortingOrder = 2;
    SceneObject* b = engine.createObject("B");
    b->transform().setPosition({10.f, 0.f, 0.f});
    auto* rb = b->addComponent<SpriteRenderer>();
    rb->sprite = solid("green", "#00ff00");
    rb->sortingOrder = 1;
    render();
    EXPECT_EQ(at(2, 2), blue);
    // A (order 2) covers x 70..90, B (order 1) x 80..100: A wins where they overlap.
    EXPECT_EQ(at(75, 45), red);
    EXPECT_EQ(at(85, 45), red);
    EXPECT_EQ(at(95, 45), green);
    // y up in the world is up on the screen.
    b->transform().setPosition({10.f, 20.f, 0.f});
    // B's centre is now at screen (90, 25), so it covers y 15..35 and leaves the background at y
    // 45.
    render();
    EXPECT_EQ(at(95, 25), green);
    EXPECT_EQ(at(95, 45), blue);
}

TEST_F(RendererTest, UiDrawsOverTheWorldInSiblingOrder) {
    SceneObject* world = engine.createObject("World");
    world->addComponent<SpriteRenderer>()->sprite = solid("green", "#00ff00");
    // A high sorting order must not lift a world sprite above the overlay canvas.
    world->getComponent<SpriteRenderer>()->sortingOrder = 100;
    Image* back = addImage(engine, canvas->transform(), "Back", {0.f, 0.f}, {40.f, 40.f});
    back->color = Color(1.f, 0.f, 0.f, 1.f);
    Image* front = addImage(engine, canvas->transform(), "Front", {20.f, 0.f}, {40.f, 40.f});
    front->color = Color(0.f, 1.f, 0.f, 1.f);
    render();
    // Back covers x 60..100, Front 80..120 and the world sprite 70..90, so 65 shows Back alone and
    // 105 Front alone.
    EXPECT_EQ(at(65, 45), red);
    EXPECT_EQ(at(85, 45), green);
    EXPECT_EQ(at(105, 45), green);
    EXPECT_EQ(at(20, 45), blue);
    // At x 85 all three overlap, and both Front and the world sprite are green. Red there shows
    // that Back now lies over Front and that the canvas still lies over the world.
    front->transform().setSiblingIndex(0);
    render();
    EXPECT_EQ(at(85, 45), red);
}

TEST_F(RendererTest, FilledImagesShowTheirShare) {
    Image* img = addImage(engine, canvas->transform(), "Fill", {0.f, 0.f}, {80.f, 80.f});
    img->color = Color(1.f, 0.f, 0.f, 1.f);
    img->type = ImageType::Filled;
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        // Points inside the 80x80 image (screen x 40..120, y 5..85) and whether each is filled.
        std::vector<std::pair<glm::ivec2, bool>> points;
    };
    // Origin 0 of a horizontal fill is the left edge and origin 1 the right: a quarter from the
    // right fills x 100..120, so 95 stays blue. A vertical fill from origin 0 grows from the
    // bottom; half of it covers y 45..85.
    const std::vector<Case> cases = {
        {FillMethod::Horizontal, 0, 0.5f, {{{50, 45}, true}, {{110, 45}, false}}},
        {FillMethod::Horizontal, 1, 0.25f, {{{50, 45}, false}, {{110, 45}, true}, {{95, 45}, false}}},
        {FillMethod::Vertical, 0, 0.5f, {{{80, 80}, true}, {{80, 10}, false}}},
        // Clockwise from the bottom: the lower left quarter first.
        {FillMethod::Radial360, 0, 0.25f, {{{50, 75}, true}, {{50, 15}, false}, {{110, 75}, false}}},
        {FillMethod::Radial360, 0, 0.75f, {{{50, 75}, true}, {{110, 15}, true}, {{110, 75}, false}}},
        {FillMethod::Radial360, 0, 0.f, {{{50, 75}, false}}},
    };
    // One image serves all cases, so method, origin and amount are set anew for each.
    for (const Case& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillAmount = c.amount;
        render();
        for (auto [p, filled] : c.points)
            EXPECT_EQ(at(p.x, p.y), filled ? red : blue) << "method " << int(c.method) << " origin " << c.origin
                                                         << " amount " << c.amount << " at " << p.x << "," << p.y;
    }
}

TEST_F(RendererTest, TextLinesAndRuntimeTexturesShow) {
    auto* text =
        addRect(engine, canvas->transform(), "Label", {-40.f, 20.f}, {70.f, 30.f})->gameObject().addComponent<Text>();
    text->text = "Hi";
    text->fontSize = 24;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = Color(1.f, 1.f, 1.f, 1.f);

    SceneObject* lineObj = engine.createObject("Line");
    auto* line = lineObj->addComponent<LineRenderer>();
    // World y -35 is screen y 80; with a width of 6 the line covers about y 77..83.
    line->positions = {{-70.f, -35.f, 0.f}, {70.f, -35.f, 0.f}};
    line->startWidth = line->endWidth = 6.f;
    line->startColor = line->endColor = Color(0.f, 1.f, 0.f, 1.f);

    auto* raw =
        addRect(engine, canvas->transform(), "Raw", {40.f, 20.f}, {20.f, 20.f})->gameObject().addComponent<RawImage>();
    std::vector<uint8_t> px(4 * 4 * 4, 0);
    // Red and alpha are set and the rest stays zero: an opaque red texture.
    for (size_t i = 0; i < px.size(); i += 4) px[i] = 255, px[i + 3] = 255;
    int id = engine.get<TextureStore>().add(4, 4, px);
    raw->textureId = id;
    render();
    int white = 0;
    // The scanned area is the label's rectangle: centre (40, 25), 70 by 30. Pure white alone is
    // counted, as glyph edges blend with the blue behind, and the low threshold leaves room for
    // differences in glyph shapes.
    for (int y = 10; y < 40; ++y)
        for (int x = 5; x < 75; ++x) white += at(x, y) == Rgb{255, 255, 255};
    EXPECT_GT(white, 20) << "the text left no white pixels";
    EXPECT_EQ(at(80, 80), green);
    EXPECT_EQ(at(120, 25), red);

    // A change of the runtime texture shows on the next frame.
    auto tex = engine.get<TextureStore>().get(id);
    // The pixels change in place, so the id held by the RawImage stays the same; the version is
    // raised after the write to mark the change.
    for (size_t i = 0; i < tex->rgba.size(); i += 4) tex->rgba[i] = 0, tex->rgba[i + 1] = 255;
    ++tex->version;
    render();
    EXPECT_EQ(at(120, 25), green);
}

TEST_F(RendererTest, ParticlesInTheirStartColourAndTheShineOverItsPicture) {
    SceneObject* fx = engine.createObject("Sparks");
    fx->transform().setPosition({-50.f, 0.f, 0.f});
    auto* ps = fx->addComponent<ParticleSystem>();
    // With no automatic start, the particles come from Emit(3) alone. At zero speed they stay by
    // the emitter at screen x 30, clear of the check at x 20.
    ps->playOnAwake = false;
    ps->startColor = Color(0.f, 1.f, 0.f, 1.f);
    ps->startSpeed = 0.f;
    ps->startSize = 10.f;
    ps->Emit(3);

    Image* img = addImage(engine, canvas->transform(), "Shiny", {40.f, 0.f}, {60.f, 60.f});
    img->sprite = solid("grey", "#808080");
    auto* shine = img->gameObject().addComponent<ShinyEffect>();
    // Without a sweep the band stays where position puts it: 0.5 is the middle of a picture that
    // covers x 90..150.
    shine->sweepSpeed = 0.f;
    shine->angle = 0.f;
    shine->sweepWidth = 0.2f;
    shine->shineColor = Color(1.f, 1.f, 1.f, 0.5f);
    shine->position = 0.5f;
    render();
    EXPECT_EQ(at(30, 45), green);
    EXPECT_EQ(at(20, 45), blue);
    // The band crosses the middle of the picture and leaves its sides alone.
    EXPECT_GT(at(120, 45).r, 0x90);
    EXPECT_EQ(at(95, 45), (Rgb{0x80, 0x80, 0x80}));
    EXPECT_EQ(at(145, 45), (Rgb{0x80, 0x80, 0x80}));
    // This position takes the band off the picture, so its middle returns to plain grey.
    shine->position = -1.f;
    render();
    EXPECT_EQ(at(120, 45), (Rgb{0x80, 0x80, 0x80}));
}

TEST(LetterboxTest, KeepsTheDesignAspectCentred) {
    struct Case {
        int w, h;
        SDL_Rect expected;
    };
    // 1000 wide allows a height of 562.5, rounded to 563, with 78 of the 157 spare rows above.
    // 2000 wide is limited by its height: 1280 used and 360 left on either side. A zero width
    // gives an empty rectangle without offsets.
    const Case cases[] = {
        {1280, 720, {0, 0, 1280, 720}},
        {1000, 720, {0, 78, 1000, 563}},
        {2000, 720, {360, 0, 1280, 720}},
        {0, 720, {0, 0, 0, 720}},
    };
    for (const Case& c : cases) {
        SDL_Rect r = FrameRenderer::letterbox(c.w, c.h);
        // SDL_Rect is a C struct without ==, so its fields are compared one by one.
        EXPECT_EQ(r.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.w, c.expected.w) << c.w << "x" << c.h;
        EXPECT_EQ(r.h, c.expected.h) << c.w << "x" << c.h;
    }
}

TEST(WindowSizeTest, ParsesWidthByHeight) {
    int w = 0, h = 0;
    EXPECT_TRUE(parseWindowSize("800x600", w, h));
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    // Refused are a missing side, a zero, a capital X, a third number and a size that is too
    // large.
    for (const char* bad : {"800", "800x", "x600", "0x600", "800X600", "800x600x2", "99999x600"})
        EXPECT_FALSE(parseWindowSize(bad, w, h)) << bad;
}
