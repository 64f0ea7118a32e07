#include "platform/backend/sdl/FrontEnd.h"

#include "platform/backend/headless/Runner.h"
#include "platform/backend/sdl/Audio.h"
#include "platform/backend/sdl/Png.h"
#include "platform/backend/sdl/Renderer.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/services/ads/AdsSimulator.h"
#include "platform/services/analytics/Analytics.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <memory>
#include <regex>

namespace platform::sdl {

namespace {

WindowOptions g_window;
FrameHook g_frameHook;

// The offscreen target of screenshots, kept between shots of one engine so sprites are
// rasterised once.
struct Offscreen {
    Engine* engine = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<FrameRenderer> frames;

    void reset() {
        frames.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        renderer = nullptr;
        surface = nullptr;
        engine = nullptr;
    }
    ~Offscreen() { reset(); }
};
Offscreen g_offscreen;

bool surfacePixels(SDL_Surface* s, const SDL_Rect& area, Pixels& out) {
    if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    out.width = area.w;
    out.height = area.h;
    out.rgba.resize(size_t(area.w) * size_t(area.h) * 4);
    for (int y = 0; y < area.h; ++y) {
        const Uint32* row =
            reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(s->pixels) + (area.y + y) * s->pitch) + area.x;
        for (int x = 0; x < area.w; ++x) {
            uint8_t* d = &out.rgba[(size_t(y) * size_t(area.w) + size_t(x)) * 4];
            d[0] = uint8_t(row[x] >> 16);
            d[1] = uint8_t(row[x] >> 8);
            d[2] = uint8_t(row[x]);
            d[3] = 255;
        }
    }
    return true;
}

bool screenshotHook(Engine& engine, const std::string& file, std::string& error) {
    return saveScreenshot(engine, file, error);
}

// Everything that must survive the app being put away: analytics now, and the components
// told so they can save what they keep.
void enterBackground(Engine& engine, bool paused) {
    if (paused)
        if (auto* analytics = engine.find<Analytics>()) analytics->flush();
    engine.forEachObject([&](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        for (size_t i = 0; i < o.components().size(); ++i) {
            Component* c = o.components()[i].get();
            if (c->enabled() && !c->isDestroying()) c->OnApplicationPause(paused);
        }
    });
}

}  // namespace

void setWindowOptions(const WindowOptions& options) { g_window = options; }
void setFrameHook(FrameHook hook) { g_frameHook = std::move(hook); }

bool parseWindowSize(const std::string& text, int& width, int& height) {
    std::smatch m;
    static const std::regex re("([1-9][0-9]{1,4})x([1-9][0-9]{1,4})");
    if (!std::regex_match(text, m, re)) return false;
    width = std::stoi(m[1].str());
    height = std::stoi(m[2].str());
    return width <= 16384 && height <= 16384;
}

void install() {
    headless::setWindowFrontEnd(&runWindow);
    headless::setScreenshotHook(&screenshotHook);
}

bool readPixels(SDL_Renderer* renderer, const SDL_Rect& area, Pixels& out) {
    if (area.w <= 0 || area.h <= 0) return false;
    std::vector<Uint32> argb(size_t(area.w) * size_t(area.h));
    if (SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_ARGB8888, argb.data(), area.w * 4) != 0) return false;
    out.width = area.w;
    out.height = area.h;
    out.rgba.resize(argb.size() * 4);
    for (size_t i = 0; i < argb.size(); ++i) {
        out.rgba[i * 4] = uint8_t(argb[i] >> 16);
        out.rgba[i * 4 + 1] = uint8_t(argb[i] >> 8);
        out.rgba[i * 4 + 2] = uint8_t(argb[i]);
        out.rgba[i * 4 + 3] = 255;
    }
    return true;
}

bool renderFrame(Engine& engine, Pixels& out, std::string& error) {
    int w = Screen::width(), h = Screen::height();
    Offscreen& o = g_offscreen;
    if (o.engine != &engine || !o.surface || o.surface->w != w || o.surface->h != h) {
        o.reset();
        o.surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        o.renderer = o.surface ? SDL_CreateSoftwareRenderer(o.surface) : nullptr;
        if (!o.renderer) {
            error = std::string("cannot make an offscreen renderer: ") + SDL_GetError();
            o.reset();
            return false;
        }
        o.engine = &engine;
        o.frames = std::make_unique<FrameRenderer>(o.renderer, engine);
    }
    SDL_Rect all{0, 0, w, h};
    o.frames->draw(all);
    SDL_RenderFlush(o.renderer);
    return surfacePixels(o.surface, all, out);
}

bool saveScreenshot(Engine& engine, const std::string& file, std::string& error) {
    Pixels px;
    if (!renderFrame(engine, px, error)) return false;
    return writePng(file, px, error);
}

int runWindow(Engine& engine, const headless::GameOptions&) {
    // Touches come as finger events; their copies as mouse events would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::error(std::string("sdl: cannot start the video: ") + SDL_GetError());
        return 2;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (g_window.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow("LessonHop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, g_window.width,
                                          g_window.height, flags);
    if (!window) {
        Log::error(std::string("sdl: cannot open a window: ") + SDL_GetError());
        SDL_Quit();
        return 2;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        Log::error(std::string("sdl: cannot draw in the window: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 2;
    }
    SDL_Rect vp{0, 0, g_window.width, g_window.height};
    auto layout = [&] {
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        vp = FrameRenderer::letterbox(ow, oh);
        Screen::setSize(vp.w, vp.h);
    };
    layout();
    // Window pixels to the engine's screen pixels (bottom-left origin inside the letterbox).
    auto toScreen = [&](float wx, float wy) {
        int ww = 1, wh = 1, ow = 1, oh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        float x = wx * float(ow) / float(std::max(ww, 1)), y = wy * float(oh) / float(std::max(wh, 1));
        return glm::vec2(x - float(vp.x), float(vp.y + vp.h) - y);
    };
    {
        auto frames = std::make_unique<FrameRenderer>(renderer, engine);
        frames->warmUp();
        SDL_InitSubSystem(SDL_INIT_AUDIO);
        AudioOut audio(engine);
        // The viewer closes full-screen ads with the close control.
        engine.get<ads::AdsSimulator>().setAutoClose(false);
        headless::startGame(engine);

        auto& input = engine.get<Input>();
        std::map<SDL_FingerID, int> fingers;
        int nextFinger = 1;
        bool mouseDown = false;
        Uint64 last = SDL_GetPerformanceCounter();
        const double freq = double(SDL_GetPerformanceFrequency());
        int64_t frameNo = 0;
        bool quitAsked = false;
        // Without vsync (a software renderer, a virtual display) frames are paced to the
        // display's refresh rate instead, so the loop does not spin.
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        double pace = 0.0;
        if (!(info.flags & SDL_RENDERER_PRESENTVSYNC)) {
            SDL_DisplayMode mode{};
            int hz = SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
            pace = 1.0 / double(hz);
        }
        auto askQuit = [&] {
            if (!quitAsked) engine.requestQuit();
            quitAsked = true;
        };
        auto pressAd = [&](float wx, float wy) {
            glm::vec2 s = toScreen(wx, wy);
            SDL_FPoint p{s.x + float(vp.x), float(vp.y + vp.h) - s.y};
            auto inside = [&](const SDL_FRect& r) {
                return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
            };
            if (frames->adShowing()) {
                if (inside(frames->adCloseRect())) engine.get<ads::AdsSimulator>().closeShowing();
                // A full-screen ad takes every press while it shows.
                return true;
            }
            for (const auto& [rect, unit] : frames->bannerRects())
                if (inside(rect)) {
                    engine.get<ads::AdsSimulator>().tapBanner(unit);
                    return true;
                }
            return false;
        };
        while (!engine.stopped()) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                switch (e.type) {
                    case SDL_QUIT:
                        askQuit();
                        break;
                    case SDL_WINDOWEVENT:
                        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) layout();
                        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                            if (auto* analytics = engine.find<Analytics>()) analytics->flush();
                        }
                        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) enterBackground(engine, true);
                        if (e.window.event == SDL_WINDOWEVENT_RESTORED) enterBackground(engine, false);
                        break;
                    case SDL_APP_WILLENTERBACKGROUND:
                        enterBackground(engine, true);
                        break;
                    case SDL_APP_DIDENTERFOREGROUND:
                        enterBackground(engine, false);
                        break;
                    case SDL_APP_TERMINATING:
                        askQuit();
                        break;
                    case SDL_KEYDOWN:
                        if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
                            input.pressBack();
                        break;
                    case SDL_MOUSEBUTTONDOWN:
                        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                        if (pressAd(float(e.button.x), float(e.button.y))) break;
                        mouseDown = true;
                        input.pointerDown(0, toScreen(float(e.button.x), float(e.button.y)));
                        break;
                    case SDL_MOUSEMOTION:
                        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown) break;
                        input.pointerMove(0, toScreen(float(e.motion.x), float(e.motion.y)));
                        break;
                    case SDL_MOUSEBUTTONUP:
                        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown)
                            break;
                        mouseDown = false;
                        input.pointerUp(0, toScreen(float(e.button.x), float(e.button.y)));
                        break;
                    case SDL_FINGERDOWN:
                    case SDL_FINGERMOTION:
                    case SDL_FINGERUP: {
                        int ww = 1, wh = 1;
                        SDL_GetWindowSize(window, &ww, &wh);
                        float wx = e.tfinger.x * float(ww), wy = e.tfinger.y * float(wh);
                        glm::vec2 s = toScreen(wx, wy);
                        if (e.type == SDL_FINGERDOWN) {
                            if (pressAd(wx, wy)) break;
                            int id = fingers[e.tfinger.fingerId] = nextFinger++;
                            input.pointerDown(id, s);
                        } else {
                            auto it = fingers.find(e.tfinger.fingerId);
                            if (it == fingers.end()) break;
                            if (e.type == SDL_FINGERMOTION) {
                                input.pointerMove(it->second, s);
                            } else {
                                input.pointerUp(it->second, s);
                                fingers.erase(it);
                            }
                        }
                        break;
                    }
                    default:
                        break;
                }
            }
            Uint64 now = SDL_GetPerformanceCounter();
            // A stall (a dragged window, a debugger) counts as one long frame, not a jump.
            double dt = std::clamp(double(now - last) / freq, 0.0, 0.25);
            last = now;
            engine.step(dt);
            if (engine.stopped()) break;
            audio.update();
            frames->draw(vp);
            ++frameNo;
            if (g_frameHook && !g_frameHook(engine, WindowFrame{frameNo, window, renderer, vp})) askQuit();
            SDL_RenderPresent(renderer);
            if (pace > 0.0) {
                double spent = double(SDL_GetPerformanceCounter() - last) / freq;
                if (spent < pace) SDL_Delay(Uint32((pace - spent) * 1000.0));
            }
        }
        frames.reset();
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

}  // namespace platform::sdl
