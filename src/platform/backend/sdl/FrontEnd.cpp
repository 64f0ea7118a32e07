/*
 * Runs the game in a desktop window and takes screenshots without one. The window path checks that
 * a display answers, opens the window and renderer, then loops: input events, one engine step,
 * sound, drawing, presenting and a pause to hold the frame rate. A full-screen ad replaces the
 * engine step with the ad's own clock. Screenshots use a separate software renderer that is kept
 * between shots. Window options and the frame hook are globals, and have to be set before the
 * window runs to apply from its start.
 */
#include "platform/backend/sdl/FrontEnd.h"

#include "platform/art/Art.h"
#include "platform/backend/headless/Runner.h"
#include "platform/backend/sdl/Audio.h"
#include "platform/backend/sdl/Renderer.h"
#include "platform/backend/sdl/WheelPinch.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/services/ads/AdsSimulator.h"
#include "platform/services/analytics/Analytics.h"

#include <SDL_ttf.h>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/device/Device.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <thread>

namespace platform::sdl {

namespace {

// Read by runWindow for size, full screen and the frame limit.
WindowOptions g_window;
// Longest wait for the display to answer before giving up with a message.
constexpr int kDisplayWaitMs = 3000;
// Called once per window frame after drawing; a false result asks the game to quit.
FrameHook g_frameHook;

// The offscreen target of screenshots, kept between shots of one engine so sprites are
// drawn once.
struct Offscreen {
    // Not owned; it is compared with the engine of the next shot to see whether the cached target
    // still fits.
    Engine* engine = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<FrameRenderer> frames;

    // Goes from user to used: the frame renderer draws through the SDL renderer, which draws on
    // the surface. It can be called on a half-built or empty target.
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

// Copies part of a surface, row by row, to RGBA bytes. Any format but ARGB8888 is refused, and
// `area` must lie within the surface. Alpha is written as 255, since a finished frame has nothing
// behind it.
bool surfacePixels(SDL_Surface* s, const SDL_Rect& area, Pixels& out) {
    if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    out.width = area.w;
    out.height = area.h;
    out.rgba.resize(size_t(area.w) * size_t(area.h) * 4);
    for (int y = 0; y < area.h; ++y) {
        // Rows are stepped by the pitch in bytes, which may be more than the width times 4.
        const Uint32* row =
            reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(s->pixels) + (area.y + y) * s->pitch) + area.x;
        for (int x = 0; x < area.w; ++x) {
            uint8_t* d = &out.rgba[(size_t(y) * size_t(area.w) + size_t(x)) * 4];
            // Each pixel is one 32-bit word with alpha on top, so 0xFF336699 splits into 51, 102
            // and 153.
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
    // Flushed on the way out only; coming back has nothing to send.
    if (paused)
        if (auto* analytics = engine.find<Analytics>()) analytics->flush();
    engine.forEachObject([&](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        // Goes by index and reads the size each turn, because a callback that adds a component
        // could invalidate iterators.
        for (size_t i = 0; i < o.components().size(); ++i) {
            Component* c = o.components()[i].get();
            if (c->enabled() && !c->isDestroying()) c->OnApplicationPause(paused);
        }
    });
}

}  // namespace

void setWindowOptions(const WindowOptions& options) { g_window = options; }
void setFrameHook(FrameHook hook) { g_frameHook = std::move(hook); }

// Takes two to five digits on each side without a leading zero, so "1280x720" passes and "9x16"
// does not. The digit limit keeps stoi from overflowing. Above 16384 the result is false although
// both numbers have been written.
bool parseWindowSize(const std::string& text, int& width, int& height) {
    std::smatch m;
    static const std::regex re("([1-9][0-9]{1,4})x([1-9][0-9]{1,4})");
    if (!std::regex_match(text, m, re)) return false;
    width = std::stoi(m[1].str());
    height = std::stoi(m[2].str());
    return width <= 16384 && height <= 16384;
}

// Hands this front end to the headless runner, which then calls it through the two hooks.
void install() {
    headless::setWindowFrontEnd(&runWindow);
    headless::setScreenshotHook(&screenshotHook);
}

// Reads back from the renderer's current target into tightly packed rows, hence the pitch of
// area.w * 4. An empty area fails before SDL is asked, and alpha is again forced to 255.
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

// Draws the engine's present state at the current Screen size without stepping it. The cached
// target is rebuilt when the engine or the size differs from the last shot.
bool renderFrame(Engine& engine, Pixels& out, std::string& error) {
    int w = Screen::width(), h = Screen::height();
    Offscreen& o = g_offscreen;
    if (o.engine != &engine || !o.surface || o.surface->w != w || o.surface->h != h) {
        o.reset();
        o.surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        o.renderer = o.surface ? SDL_CreateSoftwareRenderer(o.surface) : nullptr;
        if (!o.renderer) {
            error = std::string("cannot make an offscreen renderer: ") + SDL_GetError();
            // Clears the surface too when only the renderer failed, so the next shot starts from
            // nothing.
            o.reset();
            return false;
        }
        o.engine = &engine;
        o.frames = std::make_unique<FrameRenderer>(o.renderer, engine);
    }
    SDL_Rect all{0, 0, w, h};
    o.frames->draw(all);
    // SDL queues drawing commands. The pixels are read straight from the surface, so the queue has
    // to be carried out first.
    SDL_RenderFlush(o.renderer);
    return surfacePixels(o.surface, all, out);
}

bool saveScreenshot(Engine& engine, const std::string& file, std::string& error) {
    Pixels px;
    if (!renderFrame(engine, px, error)) return false;
    return art::writePng(file, px, error);
}

// Shrinks the window to the usable area and centres it there. A request for 1280x1000 in an area
// of 1920x900 at (0, 30) gives 1280x900 at (320, 30). With an empty area the size is kept but the
// position means nothing, and the caller must replace it.
SDL_Rect placeWindow(int width, int height, const SDL_Rect& usable) {
    int w = usable.w > 0 ? std::min(width, usable.w) : width;
    int h = usable.h > 0 ? std::min(height, usable.h) : height;
    return SDL_Rect{usable.x + (usable.w - w) / 2, usable.y + (usable.h - h) / 2, w, h};
}

// Judges by the name the GL reports for itself, ignoring case.
bool isSoftwareGl(const std::string& glRenderer) {
    static const std::regex soft("llvmpipe|softpipe|swrast|software rasterizer", std::regex::icase);
    return std::regex_search(glRenderer, soft);
}

// Tells whether an X server really replies, which an existing socket alone does not show. Takes
// names such as ":0", "unix:1" or "host:10.0"; a name in another form gives false.
bool displayAnswers(const std::string& display, int timeoutMs) {
    static const std::regex form(R"(^([^:]*):([0-9]+)(\.[0-9]+)?$)");
    std::smatch m;
    if (!std::regex_match(display, m, form)) return false;
    std::string host = m[1].str();
    int number = std::stoi(m[2].str());
    // One deadline serves all the connect and reply waits below, so several addresses cannot each
    // use up the full time.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    auto left = [&] {
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        return int(std::max<int64_t>(0, ms.count()));
    };
    // Waits for the socket to become ready for `events`; false on time-out or error.
    auto ready = [&](int fd, short events) {
        pollfd p{fd, events, 0};
        int r;
        // A signal can interrupt the wait; it is resumed with the time that remains.
        while ((r = poll(&p, 1, left())) < 0 && errno == EINTR) {
        }
        // A hang-up counts as ready, because the call that follows will then report the end or the
        // error itself.
        return r == 1 && !(p.revents & (POLLERR | POLLNVAL)) && (p.revents & (events | POLLHUP));
    };
    auto connected = [&](int fd, const sockaddr* addr, socklen_t len) {
        if (connect(fd, addr, len) == 0) return true;
        // The socket does not block, so a connection under way is normal. Once it turns writable,
        // SO_ERROR says whether it succeeded; being writable alone does not.
        if (errno != EINPROGRESS) return false;
        int err = 0;
        socklen_t el = sizeof err;
        return ready(fd, POLLOUT) && getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &el) == 0 && err == 0;
    };
    int fd = -1;
    if (host.empty() || host == "unix") {
        std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        // The abstract name first, as the X library tries it, then the file.
        for (bool abstract : {true, false}) {
            // An abstract name begins with a zero byte, already there from the zeroed struct, and
            // the path is copied in after it. Such names are not terminated, so the length must be
            // exact: for display 0, 2 bytes of family, 1 zero and 17 characters make 20.
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            std::memcpy(addr.sun_path + (abstract ? 1 : 0), path.data(), path.size());
            socklen_t len = socklen_t(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
            fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd >= 0 && connected(fd, reinterpret_cast<sockaddr*>(&addr), len)) break;
            if (fd >= 0) close(fd);
            fd = -1;
        }
    } else {
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* list = nullptr;
        // X servers listen on TCP port 6000 plus the display number, so display 10 is port 6010.
        if (getaddrinfo(host.c_str(), std::to_string(6000 + number).c_str(), &hints, &list) != 0) return false;
        // Tries the resolved addresses in turn until one connects.
        for (addrinfo* a = list; a && fd < 0; a = a->ai_next) {
            fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
            if (fd >= 0 && !connected(fd, a->ai_addr, a->ai_addrlen)) {
                close(fd);
                fd = -1;
            }
        }
        freeaddrinfo(list);
    }
    if (fd < 0) return false;
    // The connection set-up of protocol 11.0 without authorisation: any reply (accepted,
    // refused or asking to authenticate) shows that a server is there and answering.
    const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // MSG_NOSIGNAL turns a closed connection into an error result; otherwise SIGPIPE could end the
    // program.
    bool answered = send(fd, setup, sizeof setup, MSG_NOSIGNAL) == ssize_t(sizeof setup) && ready(fd, POLLIN);
    if (answered) {
        unsigned char byte = 0;
        // One byte is proof enough. A result of 0 means the other side closed without replying and
        // counts as no answer.
        answered = recv(fd, &byte, 1, 0) == 1;
    }
    close(fd);
    return answered;
}

namespace {

// The GL renderer string of an OpenGL SDL renderer (its context is current); empty otherwise.
std::string glRendererName(SDL_Renderer* renderer) {
    // The prefix test also covers the OpenGL ES drivers, whose names begin the same way.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::string(info.name).rfind("opengl", 0) != 0)
        return {};
    using GetString = const unsigned char* (*)(unsigned int);
    // Fetched at run time through SDL, so the program need not link to a GL library.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

// A GL that is only a software rasteriser costs several times what SDL's own software
// renderer does for the same frame, so that one is preferred unless a driver was asked for.
// Without a GPU device node any GL here is a software one; asking it would load it (tens of
// megabytes) only to put it away again.
bool gpuDevicePresent() {
    // With the error code passed, a missing directory yields an empty listing where it would
    // otherwise throw.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
        if (e.path().filename().string().rfind("renderD", 0) == 0) return true;
    return std::filesystem::exists("/dev/nvidia0", ec);
}

// Three cases: no driver asked for and no GPU gives the software renderer at once; no driver asked
// for but a GPU present tries acceleration with vsync and checks what came of it; a driver asked
// for is left to SDL. May return null when the last attempt fails too.
SDL_Renderer* makeRenderer(SDL_Window* window) {
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    SDL_Renderer* renderer = nullptr;
    if ((!asked || !*asked) && !gpuDevicePresent()) {
        // Default priority, so a value the user set in the environment still wins. It must be set
        // before the renderer is created, as the window surface is set up from there.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    } else if (!asked || !*asked) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (renderer && isSoftwareGl(glRendererName(renderer))) {
            SDL_DestroyRenderer(renderer);
            // SDL would otherwise show the software renderer's frames through that same GL.
            SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        }
    } else {
        renderer = SDL_CreateRenderer(window, -1, 0);
    }
    // The last resort for every case, such as a requested driver that does not exist here.
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return renderer;
}

// Pages open in the desktop's browser through xdg-open, off the frame loop; when the opener
// is missing or fails, the window says so for a few seconds.
struct PageOpener {
    // Shared with the detached threads, so the counter stays alive if an opener finishes after
    // this object is gone.
    std::shared_ptr<std::atomic<int>> failures = std::make_shared<std::atomic<int>>(0);
    // The failure count at the last check; a difference means something new went wrong.
    int seen = 0;
    double noticeUntil = 0.0;

    void install(Device& device) {
        device.setOpenForReal(true);
        // Reports success at once, because the outcome is known only when the process ends. A
        // failure therefore reaches the player through the counter and the notice, not through
        // this result.
        device.setLauncher([failures = failures](const std::vector<std::string>& argv) {
            std::thread([argv, failures] {
                if (spawnAndWait(argv) != 0) failures->fetch_add(1);
            }).detach();
            return true;
        });
    }
    // Whether the notice shows at `now` (real seconds).
    bool noticeShowing(double now) {
        // A failure first seen at 10.0 shows the notice until 13.0, and a new one in the meantime
        // starts the three seconds again. Several failures between two checks make one notice.
        int f = failures->load();
        if (f != seen) {
            seen = f;
            noticeUntil = now + 3.0;
        }
        return now < noticeUntil;
    }
};

// Banner and native ads sit beside the game and let it run; any other format showing counts as
// full screen and pauses it.
bool fullScreenAdShowing(ads::AdsSimulator& ads) {
    std::optional<ads::ShowingAd> s = ads.showing();
    return s && s->format != ads::AdFormat::Banner && s->format != ads::AdFormat::Native;
}

}  // namespace

// Returns 0 after a normal run and 2 when no window or renderer could be had. Each early exit
// undoes just what was set up before it.
int runWindow(Engine& engine, const headless::GameOptions&) {
    // The player sees why no window opened, not only the log.
    auto fail = [](const std::string& text) {
        Log::error(text);
        std::fprintf(stderr, "lessonhop: %s\n", text.c_str());
    };
    // Touches come as finger events; their copies as mouse events would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Makes Android's back button arrive as a key event, which the loop handles as SDLK_AC_BACK.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // The check applies only where X is the sole candidate: with Wayland on offer or a driver
    // named, SDL may not need this display at all.
    bool x11Only = display && *display && !(wayland && *wayland) && !(driver && *driver);
    if (x11Only && !displayAnswers(display, kDisplayWaitMs)) {
        fail(std::string("sdl: the display ") + display + " does not answer (is its X server running?); " +
             "no window can open. Play without one: lessonhop --headless");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        fail(std::string("sdl: cannot start the video: ") + SDL_GetError());
        return 2;
    }
    // Without a display SDL may pick a driver that draws nowhere; a player would see nothing.
    std::string chosen = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // A driver the user named is respected, even one that shows nothing; the check is for SDL's
    // own choice.
    if (!(driver && *driver) && (chosen == "offscreen" || chosen == "dummy" || chosen == "evdev")) {
        fail("sdl: no display answered (SDL offers only its '" + chosen + "' video driver); " +
             "no window can open. Play without one: lessonhop --headless");
        SDL_Quit();
        return 2;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (g_window.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Rect usable{0, 0, 0, 0};
    // On failure the zero rectangle makes placeWindow keep the requested size, and the line that
    // follows it lets SDL centre the window.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
    SDL_Rect place = placeWindow(g_window.width, g_window.height, usable);
    if (usable.w <= 0) place.x = place.y = int(SDL_WINDOWPOS_CENTERED);
    SDL_Window* window = SDL_CreateWindow("LessonHop", place.x, place.y, place.w, place.h, flags);
    if (!window) {
        fail(std::string("sdl: cannot open a window: ") + SDL_GetError());
        SDL_Quit();
        return 2;
    }
    SDL_Renderer* renderer = makeRenderer(window);
    if (!renderer) {
        fail(std::string("sdl: cannot draw in the window: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 2;
    }
    SDL_Rect vp{0, 0, place.w, place.h};
    // Recomputes the letterbox from the renderer's output size, which on a high-density display is
    // larger than the window's size. `vp` is shared by reference with the input conversion and the
    // drawing, so all of them change together.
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
        // Events come in window units and are scaled to output pixels first. With a window of
        // 800x600, an output of 1600x1200 and a letterbox 1200 wide starting at x = 200, a click
        // at (400, 150) becomes (800, 300) and then (600, 900) from the bottom left.
        float x = wx * float(ow) / float(std::max(ww, 1)), y = wy * float(oh) / float(std::max(wh, 1));
        return glm::vec2(x - float(vp.x), float(vp.y + vp.h) - y);
    };
    {
        // This inner block ends before the renderer, the window and SDL are torn down, so the
        // objects in it that depend on them are gone by then.
        auto frames = std::make_unique<FrameRenderer>(renderer, engine);
        SDL_InitSubSystem(SDL_INIT_AUDIO);
        AudioOut audio(engine);
        auto& adsSim = engine.get<ads::AdsSimulator>();
        // The viewer closes full-screen ads with the close control.
        adsSim.setAutoClose(false);
        PageOpener pages;
        // The ad and page settings come before startGame, so they already hold for anything the
        // game does while it starts.
        pages.install(engine.get<Device>());
        headless::startGame(engine);

        auto& input = engine.get<Input>();
        std::map<SDL_FingerID, int> fingers;
        // Pointer id 0 belongs to the mouse, so fingers count from 1.
        int nextFinger = 1;
        WheelPinch wheelPinch(input);
        bool mouseDown = false;
        Uint64 last = SDL_GetPerformanceCounter();
        const double freq = double(SDL_GetPerformanceFrequency());
        int64_t frameNo = 0;
        bool quitAsked = false;
        bool paused = false;
        // Frames are paced to the display's refresh rate (60 Hz when it does not say), so the
        // loop never spins: a software renderer reports vsync that a virtual display does not
        // give, and a presented frame there returns at once. Real vsync already waits.
        SDL_DisplayMode mode{};
        int hz = SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
        const double pace = 1.0 / double(hz);
        // Passes the request on once however often it is made. The loop normally goes on until the
        // engine reports that it has stopped.
        auto askQuit = [&] {
            if (!quitAsked) engine.requestQuit();
            quitAsked = true;
        };
        auto pressAd = [&](float wx, float wy) {
            // Goes to engine coordinates and back, which leaves output pixels with a top-left
            // origin, the space the ad rectangles are compared in: (600, 900) in the example above
            // returns to (800, 300). True means the press was used up and must not reach the game.
            glm::vec2 s = toScreen(wx, wy);
            SDL_FPoint p{s.x + float(vp.x), float(vp.y + vp.h) - s.y};
            auto inside = [&](const SDL_FRect& r) {
                return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
            };
            if (fullScreenAdShowing(adsSim)) {
                if (frames->adShowing() && inside(frames->adCloseRect())) adsSim.closeShowing();
                // A full-screen ad takes every press while it shows.
                return true;
            }
            for (const auto& [rect, unit] : frames->bannerRects())
                if (inside(rect)) {
                    adsSim.tapBanner(unit);
                    return true;
                }
            return false;
        };
        // As on a phone, a full-screen ad puts the game in the background: no game frames run
        // and its sounds hold until the ad closes.
        auto setPaused = [&](bool on) {
            // Called every frame, so it acts only on a change.
            if (on == paused) return;
            paused = on;
            if (on) {
                // Held presses are forgotten, so their later moves and releases are ignored when
                // the events arrive.
                mouseDown = false;
                fingers.clear();
                wheelPinch.lift();
            }
            enterBackground(engine, on);
            if (audio.ready()) on ? Mix_Pause(-1) : Mix_Resume(-1);
        };
        while (!engine.stopped()) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                switch (e.type) {
                    case SDL_QUIT:
                        askQuit();
                        break;
                    case SDL_WINDOWEVENT:
                        // The letterbox must follow before the next event is converted or the next
                        // frame is drawn.
                        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) layout();
                        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                            if (auto* analytics = engine.find<Analytics>()) analytics->flush();
                        }
                        // While an ad has the game paused, the components have already been told,
                        // so minimising does not tell them a second time.
                        if (!paused && e.window.event == SDL_WINDOWEVENT_MINIMIZED) enterBackground(engine, true);
                        if (!paused && e.window.event == SDL_WINDOWEVENT_RESTORED) enterBackground(engine, false);
                        break;
                    case SDL_APP_WILLENTERBACKGROUND:
                        if (!paused) enterBackground(engine, true);
                        break;
                    case SDL_APP_DIDENTERFOREGROUND:
                        if (!paused) enterBackground(engine, false);
                        break;
                    case SDL_APP_TERMINATING:
                        askQuit();
                        break;
                    case SDL_KEYDOWN:
                        // Holding the key down sends repeats; only the first press counts as going
                        // back.
                        if (e.key.repeat || (e.key.keysym.sym != SDLK_ESCAPE && e.key.keysym.sym != SDLK_AC_BACK))
                            break;
                        // The back key closes a full-screen ad, as a phone's does; the game never sees it.
                        if (fullScreenAdShowing(adsSim))
                            adsSim.closeShowing();
                        else
                            input.pressBack();
                        break;
                    case SDL_MOUSEBUTTONDOWN:
                        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                        // A press taken by an ad does not set mouseDown, so the drag and release
                        // that follow are ignored as well.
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
                    case SDL_MOUSEWHEEL: {
                        if (e.wheel.which == SDL_TOUCH_MOUSEID || paused) break;
                        float notches = e.wheel.preciseY;
                        // With "natural" scrolling SDL reports the opposite sign; turning it back
                        // gives the wheel one meaning on every desktop.
                        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                        int mx = 0, my = 0;
                        // The pointer position is asked for separately and becomes the centre
                        // passed to the pinch.
                        SDL_GetMouseState(&mx, &my);
                        wheelPinch.wheel(notches, toScreen(float(mx), float(my)),
                                         double(SDL_GetPerformanceCounter()) / freq);
                        break;
                    }
                    case SDL_FINGERDOWN:
                    case SDL_FINGERMOTION:
                    case SDL_FINGERUP: {
                        int ww = 1, wh = 1;
                        SDL_GetWindowSize(window, &ww, &wh);
                        // Finger positions arrive as fractions from 0 to 1 of the window and are
                        // scaled to the units mouse events use.
                        float wx = e.tfinger.x * float(ww), wy = e.tfinger.y * float(wh);
                        glm::vec2 s = toScreen(wx, wy);
                        if (e.type == SDL_FINGERDOWN) {
                            if (pressAd(wx, wy)) break;
                            // Every touch gets a new number, so a finger put down again is not
                            // mistaken for its earlier touch.
                            int id = fingers[e.tfinger.fingerId] = nextFinger++;
                            input.pointerDown(id, s);
                        } else {
                            auto it = fingers.find(e.tfinger.fingerId);
                            // No entry means the touch began on an ad or before a pause, so the
                            // rest of it is dropped.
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
            // Runs each frame, with or without wheel events, on the same clock in seconds that the
            // wheel events are stamped with.
            wheelPinch.update(double(now) / freq);
            // A stall (a dragged window, a debugger) counts as one long frame, not a jump.
            double dt = std::clamp(double(now - last) / freq, 0.0, 0.25);
            // Also the start of this frame for the pacing at the end of the loop.
            last = now;
            // Decided before the step, so an ad that opened during the last frame already holds
            // this one back.
            setPaused(fullScreenAdShowing(adsSim));
            if (paused) {
                // The engine is not stepped here, so the loop leaves by itself and does not wait
                // for stopped() to change.
                if (quitAsked) break;
                // Only the ad's own clock runs: its reward and close arrive, and the game
                // handles them when it resumes.
                engine.time().realtimeSinceStartup += dt;
                adsSim.beginFrame();
            } else {
                engine.step(dt);
                // A game that stopped in this step gets no further sound update or drawing.
                if (engine.stopped()) break;
                audio.update();
            }
            frames->draw(vp);
            if (pages.noticeShowing(engine.time().realtimeSinceStartup)) frames->drawNotice(vp, kCouldNotOpenPage);
            ++frameNo;
            // Comes after drawing and before presenting, while the frame can still be read back
            // from the renderer; after presenting, its contents are no longer defined.
            if (g_frameHook && !g_frameHook(engine, WindowFrame{frameNo, window, renderer, vp, paused})) askQuit();
            // Frames drawn under an ad count too; 0 means no limit.
            if (g_window.quitAfterFrames > 0 && frameNo >= g_window.quitAfterFrames) askQuit();
            SDL_RenderPresent(renderer);
            // A millisecond early, so a real vertical blank is not missed by oversleeping.
            double spent = double(SDL_GetPerformanceCounter() - last) / freq;
            // At 60 Hz a frame has 16.67 ms. If 6 ms are spent, 10.67 remain and the delay is
            // 9.67, cut to 9. The test keeps the value from going negative before it is converted
            // to unsigned.
            if (spent < pace - 0.001) SDL_Delay(Uint32((pace - spent) * 1000.0 - 1.0));
        }
        // Whatever the frame renderer holds has to go while the SDL renderer it was made from
        // still exists.
        frames.reset();
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

}  // namespace platform::sdl
