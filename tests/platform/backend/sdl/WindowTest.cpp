// The real window under a virtual X server: the game starts, a synthetic mouse click presses
// play, and what the window shows changes.
#include "platform/backend/headless/Game.h"
#include "platform/backend/sdl/FrontEnd.h"
#include "platform/services/ads/AdsSimulator.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#ifndef LH_SOURCE_DIR
#define LH_SOURCE_DIR "."
#endif

using namespace platform;
namespace hl = platform::headless;

namespace {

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
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool start(std::string& display, std::string& error) {
        int fds[2];
        if (pipe(fds) != 0) return error = "pipe failed", false;
        pid_ = fork();
        if (pid_ < 0) return error = "fork failed", false;
        if (pid_ == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (poll(&p, 1, 30000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return error = "Xvfb did not report a display", false;
        display = ":" + number;
        return true;
    }

private:
    pid_t pid_ = -1;
};

double differingShare(const sdl::Pixels& a, const sdl::Pixels& b) {
    if (a.width != b.width || a.height != b.height || a.rgba.empty()) return 1.0;
    size_t differ = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        differ += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
    return double(differ) / double(a.rgba.size() / 4);
}

}  // namespace

TEST(WindowTest, ClickingPlayInTheRealWindowOpensTheSelection) {
    if (!onPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs xvfb); the window is not tested";
    Xvfb xvfb;
    std::string display, error;
    ASSERT_TRUE(xvfb.start(display, error)) << error;
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    std::string dataDir = (std::filesystem::temp_directory_path() / ("lh-window-" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(dataDir);
    hl::GameOptions options;
    options.engine.contentDir = LH_SOURCE_DIR;
    options.engine.dataDir = dataDir;
    options.engine.headless = false;
    auto engine = hl::makeEngine(options, error);
    ASSERT_TRUE(engine) << error;

    sdl::setWindowOptions({640, 360, false});
    sdl::Pixels first, after;
    bool clicked = false, selectionSeen = false;
    int64_t clickedAt = 0, menuSince = 0;
    sdl::setFrameHook([&](Engine& e, const sdl::WindowFrame& f) {
        if (f.number == 1) {
            EXPECT_TRUE(sdl::readPixels(f.renderer, f.viewport, first));
        }
        if (auto* ads = e.find<ads::AdsSimulator>(); ads && ads->showing()) ads->closeShowing();
        SceneObject* play = e.find("PlayBtn");
        if (!clicked) {
            if (!play || !play->activeInHierarchy()) return f.number < 5000;
            // Let the menu's opening tweens settle before pressing.
            if (menuSince == 0) menuSince = f.number;
            if (f.number - menuSince < 30) return true;
            auto* rt = play->getComponent<RectTransform>();
            glm::vec2 s = e.get<UiSystem>().screenCenterOf(*rt);
            int x = f.viewport.x + int(s.x), y = f.viewport.y + f.viewport.h - int(s.y);
            for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
                SDL_Event ev{};
                ev.type = type;
                ev.button.windowID = SDL_GetWindowID(f.window);
                ev.button.which = 0;
                ev.button.button = SDL_BUTTON_LEFT;
                ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
                ev.button.clicks = 1;
                ev.button.x = x;
                ev.button.y = y;
                SDL_PushEvent(&ev);
            }
            clicked = true;
            clickedAt = f.number;
            return true;
        }
        SceneObject* selection = e.findPath("/Canvas/SelectionPanel");
        if (selection && selection->activeInHierarchy()) selectionSeen = true;
        if (selectionSeen && f.number - clickedAt > 30) {
            EXPECT_TRUE(sdl::readPixels(f.renderer, f.viewport, after));
            return false;
        }
        return f.number - clickedAt < 600;
    });
    int rc = sdl::runWindow(*engine, options);
    sdl::setFrameHook(nullptr);
    engine.reset();
    std::filesystem::remove_all(dataDir);

    EXPECT_EQ(rc, 0);
    ASSERT_TRUE(clicked) << "the main menu's play button never showed";
    EXPECT_TRUE(selectionSeen) << "the click did not open the level selection";
    ASSERT_EQ(first.width, 640);
    ASSERT_EQ(first.height, 360);
    EXPECT_GT(differingShare(first, after), 0.2);
}
