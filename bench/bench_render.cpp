// A frame of the main menu drawn by the SDL back end's software renderer at 1280x720: the
// draw alone (with what the sprite texture cache holds), and the whole frame (engine step,
// then draw); and the first use of the heaviest picture, drawn from its SVG at that screen's
// scale.

#include "platform/art/Art.h"
#include "platform/backend/headless/Game.h"
#include "platform/backend/sdl/Renderer.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace platform;
namespace hl = platform::headless;

namespace {

struct Menu {
    std::unique_ptr<Engine> engine;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<sdl::FrameRenderer> frames;
    SDL_Rect vp{0, 0, 1280, 720};

    explicit Menu(benchmark::State& state) {
        hl::GameOptions options;
        options.engine.contentDir = LH_SOURCE_DIR;
        options.engine.screenWidth = vp.w;
        options.engine.screenHeight = vp.h;
        std::string error;
        engine = hl::makeEngine(options, error);
        if (!engine) {
            state.SkipWithError(error.c_str());
            return;
        }
        hl::startGame(*engine);
        // Through the splash screen into the menu, its opening tweens done.
        for (int i = 0; i < 240 && engine->activeSceneName() != "1.MainMenu"; ++i) engine->step();
        for (int i = 0; i < 120; ++i) engine->step();
        if (engine->activeSceneName() != "1.MainMenu") state.SkipWithError("the main menu did not open");
        surface = SDL_CreateRGBSurfaceWithFormat(0, vp.w, vp.h, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        frames = std::make_unique<sdl::FrameRenderer>(renderer, *engine);
        // The first frames make the pictures at the sizes the menu draws them.
        for (int i = 0; i < 10; ++i) frames->draw(vp);
    }
    ~Menu() {
        frames.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

void BM_MainMenuDraw(benchmark::State& state) {
    Menu menu(state);
    if (!menu.frames) return;
    for (auto _ : state) {
        menu.frames->draw(menu.vp);
        SDL_RenderFlush(menu.renderer);
        benchmark::DoNotOptimize(menu.surface->pixels);
    }
    sdl::FrameRenderer::CacheUse cache = menu.frames->spriteCache();
    state.counters["cached_sprites"] = double(cache.sprites);
    state.counters["cache_MiB"] = double(cache.bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_MainMenuDraw)->Unit(benchmark::kMillisecond);

void BM_MainMenuFrame(benchmark::State& state) {
    Menu menu(state);
    if (!menu.frames) return;
    for (auto _ : state) {
        menu.engine->step();
        menu.frames->draw(menu.vp);
        SDL_RenderFlush(menu.renderer);
        benchmark::DoNotOptimize(menu.surface->pixels);
    }
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMillisecond);

// The menu's background: the largest picture, and the one with the most shapes.
void BM_FirstUseOfHeaviestPicture(benchmark::State& state) {
    const std::string file = std::string(LH_SOURCE_DIR) + "/assets/art/menu/bg_menu.svg";
    art::Pixels px;
    std::string error;
    // The module's own first load is part of the start, not of every picture.
    if (!art::renderSvgFile(file, 1280, 720, px, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        art::renderSvgFile(file, 1280, 720, px, error);
        benchmark::DoNotOptimize(px.rgba.data());
    }
}
BENCHMARK(BM_FirstUseOfHeaviestPicture)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
