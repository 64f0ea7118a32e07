// Start of the game binary to the end of the first frame of its first scene: the binary is
// spawned with `--headless --frames 1` and timed until it exits, so the figure also holds
// process exit. The binary is found beside the bench folder of the build (build/lessonhop),
// or given with LH_GAME=PATH.
#include <benchmark/benchmark.h>

#include <fcntl.h>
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
bool runOnce(const std::string& game, const std::string& content) {
    std::vector<std::string> args{game, "--headless", "--frames", "1", "--no-save", "--content", content};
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

}  // namespace

BENCHMARK_MAIN();
