// The real window under a virtual X server: synthetic mouse clicks press play, open a level
// through the loading screen and come home, and what the window shows changes; a window that
// fits the screen, full-screen ads that pause the game, a display that does not answer, and
// the sound a press makes, and touch and wheel gestures.
#include "minigames/BurgerDrag.h"
#include "minigames/Check.h"
#include "presentation/PinchZoomCamera.h"
#include "platform/backend/headless/Game.h"
#include "platform/backend/sdl/FrontEnd.h"
#include "platform/registry/loader/MethodBinding.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"
#include "platform/services/ads/AdsSimulator.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#ifndef LH_SOURCE_DIR
// Used when the build does not pass the source directory; the content is then looked up from the
// working directory.
#define LH_SOURCE_DIR "."
#endif

using namespace platform;
namespace hl = platform::headless;

namespace {

// Walks the colon-separated PATH without starting anything: "/usr/bin:/bin" gives "/usr/bin", then
// "/bin", and the missing colon after it ends the loop. Empty entries are skipped.
bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

// Xvfb on a display number it picks itself (-displayfd), reported once it takes clients.
class Xvfb {
public:
    ~Xvfb() {
        // The guard matters: kill() with -1 would signal every process this user may signal.
        // Waiting after the signal reaps the child, so no zombie is left and the server is gone
        // before the test moves on.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    // Starts the server and blocks until it has written its display number to a pipe, so a client
    // can connect as soon as this returns true. On failure error is set and display is left alone.
    bool start(std::string& display, std::string& error) {
        int fds[2];
        if (pipe(fds) != 0) return error = "pipe failed", false;
        pid_ = fork();
        if (pid_ < 0) return error = "fork failed", false;
        if (pid_ == 0) {
            // The child keeps just the write end, which stays open across exec; its descriptor
            // number is what -displayfd receives.
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            // Reached when exec fails. _exit skips the exit handlers and buffered output copied
            // from the test process, and closing the pipe lets the parent stop waiting.
            _exit(127);
        }
        // The parent must drop its own write end, or a child that dies early would not show as end
        // of file and the read below would wait for its full time limit.
        close(fds[1]);
        std::string number;
        // Each byte may take up to 30 s. The loop ends at the newline, at end of file or when the
        // time is up; "99" and a newline give the display ":99".
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (poll(&p, 1, 30000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return error = "Xvfb did not report a display", false;
        display = ":" + number;
        return true;
    }

private:
    // -1 until a fork succeeds, which tells the destructor that there is nothing to stop.
    pid_t pid_ = -1;
};

// Share of pixels whose red, green or blue differs, from 0 to 1; alpha is ignored. Frames of
// different sizes, or empty ones, count as wholly different, so a failed read cannot pass for an
// equal picture.
double differingShare(const sdl::Pixels& a, const sdl::Pixels& b) {
    if (a.width != b.width || a.height != b.height || a.rgba.empty()) return 1.0;
    size_t differ = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        differ += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
    return double(differ) / double(a.rgba.size() / 4);
}

// The engine a window test plays, on its own data directory.
struct WindowGame {
    std::string dataDir;
    hl::GameOptions options;
    std::unique_ptr<Engine> engine;

    explicit WindowGame(const char* name) {
        dataDir =
            (std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid()))).string();
        // The name and process id keep tests and parallel runs apart, but process ids come round
        // again, so leftovers of an earlier run are cleared first.
        std::filesystem::remove_all(dataDir);
        options.engine.contentDir = LH_SOURCE_DIR;
        options.engine.dataDir = dataDir;
        options.engine.headless = false;
        std::string error;
        engine = hl::makeEngine(options, error);
        // A constructor cannot use ASSERT, so a failure leaves engine null and the test itself
        // must check it before use.
        EXPECT_TRUE(engine) << error;
    }
    ~WindowGame() {
        // Members are destroyed after this body, so the engine is released by hand to be gone
        // before its directory is removed.
        engine.reset();
        std::filesystem::remove_all(dataDir);
    }
};

// Starts the server and points SDL at it. This must come before the window opens, and the
// variables stay set for later tests in this process. The dummy audio driver needs no sound
// device.
bool startXvfb(Xvfb& xvfb) {
    std::string display, error;
    if (!xvfb.start(display, error)) {
        ADD_FAILURE() << error;
        return false;
    }
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return true;
}

void clickAt(const sdl::WindowFrame& f, glm::vec2 s) {
    // The position counts from the bottom left of the viewport, as UI and camera give it, while
    // SDL counts from the top left of the window. In a 640x360 viewport at (0, 0), (320, 90)
    // becomes (320, 270).
    int x = f.viewport.x + int(s.x), y = f.viewport.y + f.viewport.h - int(s.y);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event ev{};
        ev.type = type;
        ev.button.windowID = SDL_GetWindowID(f.window);
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        ev.button.clicks = 1;
        ev.button.x = x;
        ev.button.y = y;
        // The events are only queued here; the window's loop handles them later, so a caller sees
        // the effect in a later frame.
        SDL_PushEvent(&ev);
    }
}

void closeAnyAd(Engine& e) {
    // An ad left up would pause the game and stall the script, so the hooks call this before they
    // look for a control.
    if (auto* ads = e.find<ads::AdsSimulator>(); ads && ads->showing()) ads->closeShowing();
}

void pushKey(SDL_Keycode key) {
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.state = SDL_PRESSED;
    ev.key.keysym.sym = key;
    SDL_PushEvent(&ev);
}

}  // namespace

TEST(WindowTest, AChildPlaysAClassAndComesHomeInTheRealWindow) {
    if (!onPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs xvfb); the window is not tested";
    Xvfb xvfb;
    ASSERT_TRUE(startXvfb(xvfb));
    WindowGame game("lh-window");
    ASSERT_TRUE(game.engine);

    // The options are read by the window, so they are set before runWindow.
    sdl::setWindowOptions({640, 360, false});
    sdl::Pixels first, selection;
    // What a child does: play, the classroom, then home again; each press waits until its
    // button has shown for half a second, so opening tweens have settled.
    struct Step {
        const char* press;
        const char* thenScene;
        bool done = false;
    };
    std::vector<Step> steps = {{"PlayBtn", "1.MainMenu"}, {"ClassRoomBtn", "4.ClassRoom"}, {"HomeBtn", "1.MainMenu"}};
    size_t step = 0;
    // Both hold frame numbers. The first frame is 1, so 0 can mean that the button is not showing
    // or that no press is pending.
    int64_t shownSince = 0, pressedAt = 0;
    std::vector<std::string> scenes;
    // Called for each window frame; returning false ends the run. It works as a small state
    // machine: wait for the button, press it, wait for the result, go on to the next step.
    sdl::setFrameHook([&](Engine& e, const sdl::WindowFrame& f) {
        if (f.number == 1) {
            EXPECT_TRUE(sdl::readPixels(f.renderer, f.viewport, first));
        }
        // A scene is noted when it differs from the last one, so the list holds the route and not
        // one entry per frame.
        if (scenes.empty() || scenes.back() != e.activeSceneName()) scenes.push_back(e.activeSceneName());
        closeAnyAd(e);
        // The loading screen runs on the wall clock (two 4 s trips); an unpaced window under
        // Xvfb can draw a frame in a millisecond, so the cap is in frames and generous.
        if (f.number > 40000 || step == steps.size()) return false;
        Step& st = steps[step];
        if (pressedAt > 0) {
            // The press is done once its scene shows and the pressed button is gone.
            SceneObject* still = e.find(st.press);
            // Play stays in the same scene, so there the vanished button is the sign; the other
            // two presses also change the scene.
            if (e.activeSceneName() != st.thenScene || (still && still->activeInHierarchy())) return true;
            if (step == 0) {
                // Waits 30 frames after the press, so the picture is taken once the class
                // selection has had time to open.
                if (f.number - pressedAt < 30) return true;
                EXPECT_TRUE(sdl::readPixels(f.renderer, f.viewport, selection));
            }
            st.done = true;
            ++step;
            pressedAt = shownSince = 0;
            return true;
        }
        SceneObject* button = e.find(st.press);
        if (!button || !button->activeInHierarchy()) {
            // A button that hides again starts its half second afresh.
            shownSince = 0;
            return true;
        }
        if (shownSince == 0) shownSince = f.number;
        if (f.number - shownSince < 30) return true;
        clickAt(f, e.get<UiSystem>().screenCenterOf(*button->getComponent<RectTransform>()));
        pressedAt = f.number;
        return true;
    });
    int rc = sdl::runWindow(*game.engine, game.options);
    // The hook is global and captures this test's locals by reference, so it must be cleared
    // before they go out of scope.
    sdl::setFrameHook(nullptr);

    EXPECT_EQ(rc, 0);
    for (const Step& st : steps) EXPECT_TRUE(st.done) << "pressing " << st.press << " did not lead to " << st.thenScene;
    std::string seen;
    for (auto& n : scenes) seen += n + " ";
    // The loading screen appears on the way into the classroom and again on the way home.
    EXPECT_EQ(seen, "0.Splash 1.MainMenu 1.1.LoadingScreen 4.ClassRoom 1.1.LoadingScreen 1.MainMenu ");
    ASSERT_EQ(first.width, 640);
    ASSERT_EQ(first.height, 360);
    // A fifth of 640x360 is 46080 pixels, far more than a small animation would change.
    EXPECT_GT(differingShare(first, selection), 0.2);
}

TEST(WindowPlacementTest, AWindowLargerThanTheScreenIsClampedAndCentred) {
    struct Case {
        int w, h;
        SDL_Rect usable, expected;
    } cases[] = {
        {1920, 1080, {0, 0, 1280, 720}, {0, 0, 1280, 720}},
        {1280, 720, {0, 0, 1920, 1080}, {320, 180, 1280, 720}},
        {1920, 600, {0, 0, 1280, 720}, {0, 60, 1280, 600}},
        // A panel along the top: the usable area starts below it.
        {1920, 1080, {0, 32, 1280, 688}, {0, 32, 1280, 688}},
        {640, 360, {1920, 0, 1280, 720}, {2240, 180, 640, 360}},
    };
    for (const Case& c : cases) {
        // Each axis is clamped to the usable area and then centred by itself. 1920x600 on 1280x720
        // becomes 1280 wide at x 0 and stays 600 high at y (720 - 600) / 2 = 60. The area's own
        // origin is added, so on a second screen at x 1920 a 640 wide window starts at 1920 + 320
        // = 2240.
        SDL_Rect r = sdl::placeWindow(c.w, c.h, c.usable);
        EXPECT_TRUE(r.x == c.expected.x && r.y == c.expected.y && r.w == c.expected.w && r.h == c.expected.h)
            << c.w << "x" << c.h << " in " << c.usable.w << "x" << c.usable.h << "+" << c.usable.x << "+" << c.usable.y
            << " gave " << r.w << "x" << r.h << "+" << r.x << "+" << r.y;
    }
}

// A display whose server takes connections and never answers (hung), one with no server at all
// and a malformed name: none answers, and the window gives up with one line naming the display.
TEST(WindowTest, ADisplayThatDoesNotAnswerFailsWithOneMessage) {
    // Gives 900 to 989, well above the usual display numbers, and varies with the process so that
    // parallel runs seldom meet.
    int number = 900 + int(getpid() % 90);
    std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    // An abstract socket, where the X library looks first; the kernel accepts connections on
    // its backlog, and nothing ever replies.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The first byte of sun_path stays zero, which is what marks an abstract socket; the name
    // follows it.
    std::memcpy(addr.sun_path + 1, path.data(), path.size());
    // An abstract name is bounded by the length passed and not by a terminator, so the length must
    // be exact. For display 950 the path has 19 characters: 2 + 1 + 19 = 22 bytes.
    socklen_t len = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), len), 0) << std::strerror(errno);
    ASSERT_EQ(listen(fd, 8), 0);
    std::string hung = ":" + std::to_string(number);
    EXPECT_FALSE(sdl::displayAnswers(hung, 300));
    EXPECT_FALSE(sdl::displayAnswers(":" + std::to_string(number + 1), 300));
    EXPECT_FALSE(sdl::displayAnswers("no display", 300));

    setenv("DISPLAY", hung.c_str(), 1);
    // With Wayland on offer or a driver forced by an earlier test, SDL might not take the route
    // through the hung display.
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    WindowGame game("lh-hung");
    ASSERT_TRUE(game.engine);
    // Capturing starts after the engine is built, so its own messages do not count towards the
    // single line.
    testing::internal::CaptureStderr();
    int rc = sdl::runWindow(*game.engine, game.options);
    std::string said = testing::internal::GetCapturedStderr();
    // Closed after the run: closing it sooner would turn the hung display into an absent one.
    close(fd);
    EXPECT_NE(rc, 0);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("the display " + hung + " does not answer"), std::string::npos) << said;
}

// On a 1024x768 screen: a 1920x1080 window is made to fit, and a full-screen ad puts the
// game to sleep (no game frames) until the back key closes it, which the game never sees.
TEST(WindowTest, AFullScreenAdPausesTheGameAndTheBackKeyClosesIt) {
    if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs xvfb)";
    Xvfb xvfb;
    ASSERT_TRUE(startXvfb(xvfb));
    // The counterpart of the hung display: a live server must be reported as answering.
    EXPECT_TRUE(sdl::displayAnswers(std::getenv("DISPLAY"), 10000));
    WindowGame game("lh-window-ad");
    ASSERT_TRUE(game.engine);
    sdl::setWindowOptions({1920, 1080, false});

    // The stages run one way, from Menu to Done, and the check after the run tells from the last
    // one whether the script got through.
    enum class Stage { Menu, AdUp, Closed, Done } stage = Stage::Menu;
    // Two clocks are compared here: f.number counts window frames, which go on during an ad, and
    // Engine::frame() counts game frames, which must not.
    int64_t menuSince = 0, adFrames = 0, pausedGameFrame = -1, closedAt = 0;
    bool gameRanDuringAd = false;
    sdl::setFrameHook([&](Engine& e, const sdl::WindowFrame& f) {
        if (f.number == 1) {
            // Checked in the first frame, so the window has to open at a fitting size and not be
            // corrected later.
            int x = 0, y = 0, w = 0, h = 0;
            SDL_GetWindowPosition(f.window, &x, &y);
            SDL_GetWindowSize(f.window, &w, &h);
            EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= 1024 && y + h <= 768)
                << "the window is " << w << "x" << h << " at " << x << "," << y << " on a 1024x768 screen";
        }
        if (f.number > 6000) return false;
        auto& ads = e.get<ads::AdsSimulator>();
        switch (stage) {
            case Stage::Menu:
                if (e.activeSceneName() != "1.MainMenu") return true;
                if (menuSince == 0) menuSince = f.number;
                // Equality and not >=, so that the ad is asked for once.
                if (f.number - menuSince == 60) {
                    EXPECT_TRUE(invokeMethod(*e.findPath("/Canvas/AdButtons"), "ShowRewardedInterstitialAd"));
                }
                if (f.paused) stage = Stage::AdUp;
                return true;
            case Stage::AdUp:
                if (!f.paused) {
                    stage = Stage::Closed;
                    closedAt = f.number;
                    return true;
                }
                // The game's frame number at the first paused frame is the reference; the flag
                // below stays set after a single difference.
                if (pausedGameFrame < 0) pausedGameFrame = e.frame();
                gameRanDuringAd |= e.frame() != pausedGameFrame;
                // The key is pushed once, at the 30th paused frame, which leaves a stretch long
                // enough to show that the game stands still.
                if (++adFrames == 30) pushKey(SDLK_ESCAPE);
                return true;
            case Stage::Closed:
                EXPECT_FALSE(ads.showing()) << "the ad is still up";
                // Ten more frames give the game time to react if the key had reached it as well.
                if (f.number - closedAt < 10) return true;
                stage = Stage::Done;
                return false;
            case Stage::Done:
                return false;
        }
        return false;
    });
    int rc = sdl::runWindow(*game.engine, game.options);
    sdl::setFrameHook(nullptr);
    EXPECT_EQ(rc, 0);
    ASSERT_EQ(stage, Stage::Done) << "the ad did not show, or the back key did not close it";
    EXPECT_GE(adFrames, 30);
    EXPECT_FALSE(gameRanDuringAd) << "game frames ran behind the ad";
    SceneObject* exitPopup = game.engine->findPath("/Canvas/ExitPopup");
    // The popup must exist, even though it is hidden, or the next check would prove nothing.
    ASSERT_NE(exitPopup, nullptr);
    EXPECT_FALSE(exitPopup->activeSelf()) << "the game saw the back key that closed the ad";
}

// With the menu's music off the game is silent until a press: SDL's disk audio driver
// records zeros before the tap on Play and the click after it.
TEST(WindowTest, ATapOnPlayIsHeard) {
    if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs xvfb)";
    Xvfb xvfb;
    ASSERT_TRUE(startXvfb(xvfb));
    std::string recording =
        (std::filesystem::temp_directory_path() / ("lh-audio-" + std::to_string(getpid()))).string();
    std::filesystem::remove(recording);
    // Set after startXvfb, which chooses the dummy driver, and before the window opens its audio.
    // The disk driver writes what would be played to the named file.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    WindowGame game("lh-window-sound");
    ASSERT_TRUE(game.engine);
    // Stored before the window runs, so the menu finds the music switched off when it starts.
    game.engine->get<PreferenceStore>().setInt("MusicOff", 1);
    sdl::setWindowOptions({640, 360, false});
    int64_t shownSince = 0, tappedAt = 0;
    uintmax_t before = 0;
    sdl::setFrameHook([&](Engine& e, const sdl::WindowFrame& f) {
        if (f.number > 4000) return false;
        // After the tap, 60 more frames let the sound reach the recording.
        if (tappedAt) return f.number - tappedAt < 60;
        SceneObject* play = e.find("PlayBtn");
        if (e.activeSceneName() != "1.MainMenu" || !play || !play->activeInHierarchy()) return true;
        if (shownSince == 0) shownSince = f.number;
        if (f.number - shownSince < 30) return true;
        std::error_code ec;
        // The size just before the click marks where silence must end. A failed query gives the
        // largest value, which is cut to the file's length below, so the test then fails for want
        // of sound after the tap.
        before = std::filesystem::file_size(recording, ec);
        clickAt(f, e.get<UiSystem>().screenCenterOf(*play->getComponent<RectTransform>()));
        tappedAt = f.number;
        return true;
    });
    int rc = sdl::runWindow(*game.engine, game.options);
    sdl::setFrameHook(nullptr);
    // Later tests in this process get the silent driver back and write no recording.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(rc, 0);
    ASSERT_GT(tappedAt, 0) << "the menu's play button never showed";

    std::vector<char> bytes;
    {
        std::ifstream in(recording, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::remove(recording);
    // From bytes to 16-bit samples: a size of 8192 before the tap puts the split at sample 4096.
    size_t split = std::min<size_t>(size_t(before), bytes.size()) / 2;
    const int16_t* pcm = reinterpret_cast<const int16_t*>(bytes.data());
    size_t loudBefore = 0, loudAfter = 0;
    // The condition picks which counter is raised; a sample counts as loud when it is not zero.
    for (size_t i = 0; i < bytes.size() / 2; ++i) (i < split ? loudBefore : loudAfter) += pcm[i] != 0;
    EXPECT_EQ(loudBefore, 0u) << "something sounded before the tap, with the music off";
    EXPECT_GT(loudAfter, 500u) << "the tap on Play made no sound";
}

namespace {

// Uses the same mapping as clickAt but sends one event, so a press can be held over many frames.
// SDL_Event is a union, so just the part that matches the type is filled in.
void pushMouse(const sdl::WindowFrame& f, glm::vec2 s, Uint32 type) {
    SDL_Event ev{};
    ev.type = type;
    int x = f.viewport.x + int(s.x), y = f.viewport.y + f.viewport.h - int(s.y);
    if (type == SDL_MOUSEMOTION) {
        ev.motion.windowID = SDL_GetWindowID(f.window);
        // Marks the left button as held, which makes the motion a drag.
        ev.motion.state = SDL_BUTTON_LMASK;
        ev.motion.x = x;
        ev.motion.y = y;
    } else {
        ev.button.windowID = SDL_GetWindowID(f.window);
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        ev.button.clicks = 1;
        ev.button.x = x;
        ev.button.y = y;
    }
    SDL_PushEvent(&ev);
}

// Clicks named controls in turn ("/a/b" by path), each once it has shown for half a second so
// tweens have settled: a UI control at its rectangle's centre, a world object through the camera.
struct Presses {
    std::vector<const char*> names;
    // Index of the control to press next; equal to the number of names once the list is finished.
    size_t next = 0;
    int64_t shownSince = 0;

    bool done() const { return next == names.size(); }
    const char* pending() const { return done() ? "" : names[next]; }
    // One frame's turn; `ready` adds the control's own condition. False when a world object
    // has no camera to be clicked through.
    template <class Ready>
    bool step(Engine& e, const sdl::WindowFrame& f, Ready ready) {
        // Call this only while done() is false, as names[next] would otherwise lie past the end.
        const char* name = names[next];
        SceneObject* b = name[0] == '/' ? e.findPath(name) : e.find(name);
        // A control that is missing, hidden or not ready resets the wait, so the 30 frames must be
        // unbroken.
        if (!b || !b->activeInHierarchy() || !ready(*b)) return shownSince = 0, true;
        if (shownSince == 0) shownSince = f.number;
        if (f.number - shownSince < 30) return true;
        if (auto* rect = b->getComponent<RectTransform>()) {
            clickAt(f, e.get<UiSystem>().screenCenterOf(*rect));
        } else {
            Camera* cam = Camera::main();
            if (!cam) return false;
            clickAt(f, glm::vec2(cam->worldToScreenPoint(b->transform().position())));
        }
        // Moves on as soon as the click is queued, without checking its effect; a caller that
        // depends on the effect tests for it in `ready` or afterwards.
        ++next;
        shownSince = 0;
        return true;
    }
};

}  // namespace

TEST(WindowTest, TheBurgerGameCatchesPiecesWithAHeldMouse) {
    if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs xvfb)";
    Xvfb xvfb;
    ASSERT_TRUE(startXvfb(xvfb));
    WindowGame game("lh-window-burger");
    ASSERT_TRUE(game.engine);
    sdl::setWindowOptions({640, 360, false});
    Presses presses{{"MiniGamesBtn", "Icon1", "PlayBtn"}};
    // -1 means not read yet, since 0 is a possible count.
    int startCount = -1, lowest = -1;
    float startX = 0.f, farthest = 0.f;
    bool holding = false;
    sdl::setFrameHook([&](Engine& e, const sdl::WindowFrame& f) {
        if (f.number > 20000) return false;
        closeAnyAd(e);
        // The popup's Play belongs to the game once its stack is up.
        if (!presses.done())
            return presses.step(e, f, [&](SceneObject&) { return presses.next != 2 || e.find("Stack"); });
        SceneObject* stack = e.find("Stack");
        Camera* cam = Camera::main();
        if (!stack || !cam) return false;
        // The count falls as pieces are caught, so the first reading is the start and three fewer
        // ends the run.
        auto& drag = stack->getComponent<BurgerDrag>()->count;
        if (startCount < 0) startCount = drag, startX = stack->transform().position().x;
        farthest = std::max(farthest, std::abs(stack->transform().position().x - startX));
        // The lowest value is kept, so a count that rises again later does not undo the catches.
        lowest = lowest < 0 ? drag : std::min(lowest, drag);
        if (startCount - lowest >= 3) return false;
        glm::vec2 at(cam->worldToScreenPoint(stack->transform().position()));
        if (!holding) {
            // Pressed once and not released: the plate follows the motion events of later frames.
            pushMouse(f, at, SDL_MOUSEBUTTONDOWN);
            holding = true;
            return true;
        }
        // Follow the lowest piece still above the plate, skipping top buns.
        SceneObject* target = nullptr;
        e.forEachObject([&](SceneObject& o) {
            const std::string& n = o.name();
            // Pieces are parentless objects whose name ends in the seven characters "(Clone)". The
            // size is tested first, because size() - 7 would wrap around for a shorter name.
            if (!o.activeInHierarchy() || n.size() < 7 || n.compare(n.size() - 7, 7, "(Clone)") != 0 ||
                n == "top(Clone)" || o.transform().parent() ||
                o.transform().position().y < stack->transform().position().y)
                return;
            // The lowest piece is the next to arrive, so it is the one to meet.
            if (!target || o.transform().position().y < target->transform().position().y) target = &o;
        });
        // Only x follows the piece; y stays at the plate's height. With no piece in sight the
        // mouse rests on the plate.
        if (target) at.x = cam->worldToScreenPoint(target->transform().position()).x;
        pushMouse(f, at, SDL_MOUSEMOTION);
        return true;
    });
    int rc = sdl::runWindow(*game.engine, game.options);
    sdl::setFrameHook(nullptr);
    EXPECT_EQ(rc, 0);
    ASSERT_TRUE(presses.done()) << "stopped before pressing " << presses.pending();
    ASSERT_GE(startCount, 0) << "the burger game never came up";
    EXPECT_GE(startCount - lowest, 3) << "the held mouse caught " << startCount - lowest << " pieces";
    // Pieces may fall straight onto a plate left alone: the plate must have followed the mouse.
    EXPECT_GT(farthest, 1.f) << "the plate never followed the held mouse";
}

// The card game's camera keeps its own 3:2 view inside the letterboxed window: a click on a
// card must still land on that card.
TEST(WindowTest, TheCardGameTurnsAPairUnderTheMouse) {
    if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs xvfb)";
    Xvfb xvfb;
    ASSERT_TRUE(startXvfb(xvfb));
    WindowGame game("lh-window-cards");
    ASSERT_TRUE(game.engine);
    sdl::setWindowOptions({640, 360, false});
    // Six UI presses lead to the game, then come the two cards at indices 6 and 7.
    Presses presses{{"MiniGamesBtn", "/Canvas/MiniGames/Panel/NextBtn", "/Canvas/MiniGames/Panel/NextBtn",
                     "/Canvas/MiniGames/Panel/NextBtn", "/Canvas/MiniGames/Panel/Icons/Icon6",
                     "/CardCanvas/PopUp/Panel/PlayBtn", "Card06", "Card11"}};
    sdl::setFrameHook([&](Engine& e, const sdl::WindowFrame& f) {
        if (f.number > 20000) return false;
        closeAnyAd(e);
        // After the last click the run goes on until the match is counted or the frame cap is
        // reached.
        if (presses.done()) return Check::numberOfMatches < 1;
        // A card is ready once the table is unlocked and the card before it has turned.
        return presses.step(e, f, [&](SceneObject& b) {
            // The UI buttons have no Check and are ready at once. Card06, at index 6, waits for
            // doCheck 0, and Card11, at index 7, for 1, which shows that the first card has
            // turned.
            return !b.getComponent<Check>() ||
                   (b.getComponent<BoxCollider2D>()->enabled() && Check::doCheck == int(presses.next) - 6);
        });
    });
    int rc = sdl::runWindow(*game.engine, game.options);
    sdl::setFrameHook(nullptr);
    EXPECT_EQ(rc, 0);
    ASSERT_TRUE(presses.done()) << "stopped before pressing " << presses.pending();
    EXPECT_EQ(Check::numberOfMatches, 1) << "the two hearts were not turned by the mouse";
}

namespace {

// SDL gives finger positions as shares of the window from 0 to 1, with y from the top. The touch
// id stands for the device and is shared; the finger id tells the fingers apart.
void pushFinger(const sdl::WindowFrame& f, Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event ev{};
    ev.type = type;
    ev.tfinger.touchId = 1;
    ev.tfinger.fingerId = id;
    ev.tfinger.x = x;
    ev.tfinger.y = y;
    ev.tfinger.windowID = SDL_GetWindowID(f.window);
    SDL_PushEvent(&ev);
}

void pushWheel(float notches) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEWHEEL;
    // The whole-number field drops fractions, so half a notch would be 0 there; preciseY keeps it.
    ev.wheel.y = int(notches);
    ev.wheel.preciseY = notches;
    ev.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&ev);
}

}  // namespace

// Two touch-screen fingers spreading zoom the pinch-zoom camera in, one finger pans it, and
// the mouse wheel zooms it out again, all through the window's own event handling.
TEST(WindowTest, FingersAndTheWheelDriveThePinchZoomCamera) {
    if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs xvfb)";
    Xvfb xvfb;
    ASSERT_TRUE(startXvfb(xvfb));
    WindowGame game("lh-window-pinch");
    ASSERT_TRUE(game.engine);
    sdl::setWindowOptions({640, 360, false});
    // Null until the menu is ready; once set, the hook plays the timed gestures.
    PinchZoomCamera* zoom = nullptr;
    int64_t shownSince = 0, startAt = 0;
    float startSize = 0.f, pinched = 0.f, wheeled = 0.f;
    glm::vec3 startPos{0.f}, panned{0.f};
    std::string scene;
    sdl::setFrameHook([&](Engine& e, const sdl::WindowFrame& f) {
        if (f.number > 20000) return false;
        closeAnyAd(e);
        Camera* cam = Camera::main();
        if (!zoom) {
            // Once the menu has started (and turned multi-touch off, as it does).
            SceneObject* play = e.find("PlayBtn");
            if (!play || !play->activeInHierarchy() || !cam) return shownSince = 0, true;
            if (shownSince == 0) shownSince = f.number;
            if (f.number - shownSince < 30) return true;
            zoom = cam->gameObject().addComponent<PinchZoomCamera>();
            // 0.01 per pixel makes the expected sizes easy to work out: 128 px give 1.28 and 72 px
            // give 0.72.
            zoom->orthoZoomSpeed = 0.01f;
            // Wide limits, so that the pan is not cut short by them.
            zoom->panLimitMin = {-50.f, -50.f};
            zoom->panLimitMax = {50.f, 50.f};
            startAt = f.number;
            startSize = cam->orthographicSize;
            startPos = cam->transform().position();
            return true;
        }
        // Frames since the component was added. The gestures are keyed to it, with idle frames
        // between them so that queued events are handled before a result is read.
        int64_t t = f.number - startAt;
        // Fingers in the sky, clear of the menu's controls: 128 px apart, spread to 256.
        if (t == 1) {
            // On a 640 wide window 0.4 and 0.6 are x 256 and 384, which is 128 px apart.
            pushFinger(f, SDL_FINGERDOWN, 11, 0.4f, 0.3f);
            pushFinger(f, SDL_FINGERDOWN, 12, 0.6f, 0.3f);
        } else if (t >= 2 && t <= 5) {
            // Runs 0.25, 0.5, 0.75, 1 over frames 2 to 5 and ends with the fingers at 0.3 and 0.7:
            // x 192 and 448, 256 px apart.
            float k = float(t - 1) / 4.f;
            pushFinger(f, SDL_FINGERMOTION, 11, 0.4f - 0.1f * k, 0.3f);
            pushFinger(f, SDL_FINGERMOTION, 12, 0.6f + 0.1f * k, 0.3f);
        } else if (t == 6) {
            // Lifted where the last motion left them, so that the lift adds no movement of its
            // own.
            pushFinger(f, SDL_FINGERUP, 11, 0.3f, 0.3f);
            pushFinger(f, SDL_FINGERUP, 12, 0.7f, 0.3f);
        } else if (t == 8) {
            // Read before the panning finger goes down, so the size reflects the pinch alone.
            pinched = cam->orthographicSize;
            pushFinger(f, SDL_FINGERDOWN, 13, 0.45f, 0.3f);
        } else if (t >= 9 && t <= 12) {
            // Four steps of 0.025, or 16 px, carry the finger 64 px to the right at a constant
            // height.
            pushFinger(f, SDL_FINGERMOTION, 13, 0.45f + 0.025f * float(t - 8), 0.3f);
        } else if (t == 13) {
            pushFinger(f, SDL_FINGERUP, 13, 0.55f, 0.3f);
        } else if (t == 15) {
            // The position is read before the first wheel event is queued, which keeps the pan
            // apart from the zoom.
            panned = cam->transform().position();
            pushWheel(-1.f);
        } else if (t == 16 || t == 17) {
            pushWheel(-1.f);
        } else if (t == 19) {
            wheeled = cam->orthographicSize;
            scene = e.activeSceneName();
            return false;
        }
        return true;
    });
    int rc = sdl::runWindow(*game.engine, game.options);
    sdl::setFrameHook(nullptr);
    EXPECT_EQ(rc, 0);
    ASSERT_TRUE(zoom) << "the menu never came up";
    EXPECT_EQ(scene, "1.MainMenu") << "a gesture pressed a control";
    EXPECT_NEAR(pinched, startSize - 1.28f, 1e-3f) << "two fingers spreading 128 px zoom in by 1.28";
    EXPECT_LT(panned.x, startPos.x) << "the view follows the finger to the right";
    // The finger kept its height, so the camera must not have moved up or down.
    EXPECT_FLOAT_EQ(panned.y, startPos.y);
    EXPECT_NEAR(wheeled, pinched + 0.72f, 1e-3f) << "three notches towards the player zoom out by 3 × 24 px";
}

// The bowl game's 3:2 camera is stretched over the window; a click on a colour button still
// lands on that button and drops its ball.
TEST(WindowTest, TheBowlGameDropsABallFromTheButtonUnderTheMouse) {
    if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs xvfb)";
    Xvfb xvfb;
    ASSERT_TRUE(startXvfb(xvfb));
    WindowGame game("lh-window-bowls");
    ASSERT_TRUE(game.engine);
    sdl::setWindowOptions({640, 360, false});
    // Two steps back through the mini-game panel reach Icon3. The last name is a world object, so
    // it is clicked through the camera.
    Presses presses{{"MiniGamesBtn", "/Canvas/MiniGames/Panel/BackBtn", "/Canvas/MiniGames/Panel/BackBtn",
                     "/Canvas/MiniGames/Panel/Icons/Icon3", "/ColorCanvas/PopUp/Panel/PlayBtn", "/Machine/Orange"}};
    std::string dropped;
    sdl::setFrameHook([&](Engine& e, const sdl::WindowFrame& f) {
        if (f.number > 20000) return false;
        closeAnyAd(e);
        if (presses.done()) {
            e.forEachObject([&](SceneObject& o) {
                // The name is taken from whichever ball turns up, not just an orange one, so a
                // click that lands on the wrong button shows in the failure message.
                if (o.name().ends_with("Ball(Clone)")) dropped = o.name();
            });
            return dropped.empty();
        }
        return presses.step(e, f, [](SceneObject& b) {
            auto* button = b.getComponent<Collider2D>();
            // The UI buttons have no collider and are ready at once; the machine's button has to
            // wait until its collider is enabled.
            return !button || button->enabled();
        });
    });
    int rc = sdl::runWindow(*game.engine, game.options);
    sdl::setFrameHook(nullptr);
    EXPECT_EQ(rc, 0);
    ASSERT_TRUE(presses.done()) << "stopped before pressing " << presses.pending();
    EXPECT_EQ(dropped, "OrangeBall(Clone)") << "the click did not drop the orange ball";
}
