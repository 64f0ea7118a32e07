// The real window under a virtual X server: synthetic mouse clicks press play, open a level
// through the loading screen and come home, and what the window shows changes.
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

TEST(WindowTest, AChildPlaysAClassAndComesHomeInTheRealWindow) {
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
    int64_t shownSince = 0, pressedAt = 0;
    std::vector<std::string> scenes;
    auto click = [](const sdl::WindowFrame& f, glm::vec2 s) {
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
    };
    sdl::setFrameHook([&](Engine& e, const sdl::WindowFrame& f) {
        if (f.number == 1) {
            EXPECT_TRUE(sdl::readPixels(f.renderer, f.viewport, first));
        }
        if (scenes.empty() || scenes.back() != e.activeSceneName()) scenes.push_back(e.activeSceneName());
        if (auto* ads = e.find<ads::AdsSimulator>(); ads && ads->showing()) ads->closeShowing();
        // The loading screen runs on the wall clock (two 4 s trips); an unpaced window under
        // Xvfb can draw a frame in a millisecond, so the cap is in frames and generous.
        if (f.number > 40000 || step == steps.size()) return false;
        Step& st = steps[step];
        if (pressedAt > 0) {
            // The press is done once its scene shows and the pressed button is gone.
            SceneObject* still = e.find(st.press);
            if (e.activeSceneName() != st.thenScene || (still && still->activeInHierarchy())) return true;
            if (step == 0) {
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
            shownSince = 0;
            return true;
        }
        if (shownSince == 0) shownSince = f.number;
        if (f.number - shownSince < 30) return true;
        click(f, e.get<UiSystem>().screenCenterOf(*button->getComponent<RectTransform>()));
        pressedAt = f.number;
        return true;
    });
    int rc = sdl::runWindow(*engine, options);
    sdl::setFrameHook(nullptr);
    engine.reset();
    std::filesystem::remove_all(dataDir);

    EXPECT_EQ(rc, 0);
    for (const Step& st : steps) EXPECT_TRUE(st.done) << "pressing " << st.press << " did not lead to " << st.thenScene;
    std::string seen;
    for (auto& n : scenes) seen += n + " ";
    EXPECT_EQ(seen, "0.Splash 1.MainMenu 1.1.LoadingScreen 4.ClassRoom 1.1.LoadingScreen 1.MainMenu ");
    ASSERT_EQ(first.width, 640);
    ASSERT_EQ(first.height, 360);
    EXPECT_GT(differingShare(first, selection), 0.2);
}
