// Start of the game binary to the end of the first frame of its first scene: the binary is
// spawned with `--headless --frames 1` (and in a window, with `--quit-after-frames 1`) and
// timed until it exits, so the figures also hold process exit. The binary is found beside the
// bench folder of the build (build/lessonhop), or given with LH_GAME=PATH. The window runs on
// DISPLAY, or on an Xvfb of its own when none is set.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string gamePath() {
    if (const char* env = std::getenv("LH_GAME"); env && *env) return env;
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (self.parent_path().parent_path() / "lessonhop").string();
}

// Runs the game once; false when it could not start or did not exit cleanly.
bool runOnce(const std::string& game, const std::string& content, bool window = false) {
    std::vector<std::string> args{game, "--no-save", "--content", content};
    if (window)
        args.insert(args.end(), {"--quit-after-frames", "1"});
    else
        args.insert(args.end(), {"--headless", "--frames", "1"});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, game.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_StartupToFirstFrame(benchmark::State& state) {
    const std::string game = gamePath();
    const std::string content = LH_SOURCE_DIR;
    if (!runOnce(game, content)) {
        state.SkipWithError(("cannot run " + game + " (build the lessonhop target, or set LH_GAME)").c_str());
        return;
    }
    for (auto _ : state) {
        if (!runOnce(game, content)) {
            state.SkipWithError("the game did not exit cleanly");
            break;
        }
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// An Xvfb on a display number it picks itself, stopped with the benchmark.
struct Xvfb {
    pid_t pid = -1;
    ~Xvfb() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    bool start(std::string& display) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args{"Xvfb", "-displayfd", fd, "-screen", "0", "1280x720x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int rc = posix_spawnp(&pid, "Xvfb", nullptr, nullptr, argv.data(), environ);
        close(fds[1]);
        if (rc != 0) {
            pid = -1;
            close(fds[0]);
            return false;
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (poll(&p, 1, 30000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        display = ":" + number;
        return !number.empty();
    }
};

void BM_WindowStartToFirstFrame(benchmark::State& state) {
    const std::string game = gamePath();
    const std::string content = LH_SOURCE_DIR;
    Xvfb xvfb;
    const char* env = std::getenv("DISPLAY");
    std::string display = env ? env : "";
    if (display.empty() && !xvfb.start(display)) {
        state.SkipWithError("no DISPLAY and no Xvfb to start");
        return;
    }
    setenv("DISPLAY", display.c_str(), 1);
    if (!runOnce(game, content, true)) {
        state.SkipWithError(("cannot open a window with " + game + " on " + display).c_str());
        return;
    }
    for (auto _ : state) {
        if (!runOnce(game, content, true)) {
            state.SkipWithError("the game did not exit cleanly");
            break;
        }
    }
}
BENCHMARK(BM_WindowStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
