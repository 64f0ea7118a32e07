// Costs of play as a child meets them: every scene switch of the build list (load and first
// frame, from the scene the game comes from), and whole scenario runs of the game binary
// (peak resident set, speed against real time).
//
//   bench_play [benchmark flags] [SCENARIO.play ...]
//
// Each scene is switched to from where the game reaches it: the levels and the colouring
// canvas from the loading screen, the loading screen and the how-to-play book from the main
// menu, a mini game additively over the main menu, the first scene into an empty engine. The
// "first" counter is the first switch in a fresh engine; the timed ones repeat it. Each
// scenario is played headless by the binary beside the bench folder (or LH_GAME=PATH) on a
// fresh data directory of its own; CPU time and peak RSS come from the child's rusage, game
// time from the frames the runner reports (1/60 s each). The same binary's start to its first
// frame is timed too, so the speed of play is also given without it.
#include "platform/backend/headless/Game.h"
#include "platform/registry/loader/SceneFiles.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

struct Switch {
    std::string from;  // empty: into an empty engine
    bool additive = false;
};

Switch switchInto(const std::string& scene) {
    if (scene == "0.Splash") return {};
    if (scene == "1.1.LoadingScreen" || scene == "HowToPlay") return {"1.MainMenu"};
    for (const char* game : {"BurgerGame", "AvoidBomb", "ColorMatch", "FindDiference", "Match With Drag", "MatchCard"})
        if (scene == game) return {"1.MainMenu", true};
    return {"1.1.LoadingScreen"};
}

std::unique_ptr<Engine> freshEngine(benchmark::State& state) {
    headless::GameOptions options;
    options.engine.contentDir = LH_SOURCE_DIR;
    std::string error;
    auto engine = headless::makeEngine(options, error);
    if (!engine) state.SkipWithError(error.c_str());
    return engine;
}

// Loads where the switch starts and settles it a few frames, untimed.
bool prepare(Engine& engine, const Switch& sw) {
    if (sw.from.empty()) {
        // An empty scene in place of what was loaded.
        if (!engine.loadSceneNow("__empty__")) return false;
    } else if (!engine.loadSceneNow(sw.from)) {
        return false;
    }
    for (int i = 0; i < 3; ++i) engine.step();
    return true;
}

double switchOnce(Engine& engine, const std::string& scene, const Switch& sw, bool& ok) {
    auto t0 = Clock::now();
    ok = engine.loadSceneNow(scene, sw.additive ? LoadSceneMode::Additive : LoadSceneMode::Single);
    engine.step();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

std::map<std::string, double>& switchMeans() {
    static std::map<std::string, double> means;
    return means;
}

void BM_SceneSwitch(benchmark::State& state, const std::string& scene) {
    const Switch sw = switchInto(scene);
    double first = 0.0;
    {
        auto engine = freshEngine(state);
        if (!engine) return;
        engine->registerScene("__empty__", [](Engine&, Scene&) {});
        bool ok = false;
        if (!prepare(*engine, sw) || (first = switchOnce(*engine, scene, sw, ok), !ok)) {
            state.SkipWithError(("cannot switch to " + scene).c_str());
            return;
        }
    }
    auto engine = freshEngine(state);
    if (!engine) return;
    engine->registerScene("__empty__", [](Engine&, Scene&) {});
    double total = 0.0;
    for (auto _ : state) {
        if (!prepare(*engine, sw)) {
            state.SkipWithError(("cannot load " + sw.from).c_str());
            return;
        }
        bool ok = false;
        double s = switchOnce(*engine, scene, sw, ok);
        if (!ok) {
            state.SkipWithError(("cannot switch to " + scene).c_str());
            return;
        }
        state.SetIterationTime(s);
        total += s;
    }
    state.counters["first_ms"] = first * 1e3;
    state.SetLabel(sw.from.empty() ? "into an empty engine" : (sw.additive ? "over " : "from ") + sw.from);
    switchMeans()[scene] = total / double(state.iterations());
}

std::string gamePath() {
    if (const char* env = std::getenv("LH_GAME"); env && *env) return env;
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (self.parent_path().parent_path() / "lessonhop").string();
}

struct RunResult {
    bool ok = false;
    std::string output;
    double wall = 0.0, cpu = 0.0, gameSeconds = 0.0;
    long peakKiB = 0;
};

// An empty script runs the game to its first frame.
RunResult playScenario(const std::string& script, const std::string& work) {
    RunResult r;
    std::error_code ec;
    std::filesystem::remove_all(work, ec);
    std::filesystem::create_directories(work, ec);
    const std::string data = work + "/data", out = work + "/output.txt";
    std::vector<std::string> args{gamePath(), "--headless", "--content", LH_SOURCE_DIR, "--data-dir", data};
    if (script.empty())
        args.insert(args.end(), {"--frames", "1"});
    else
        args.insert(args.end(), {"--script", script, "--transcript", work + "/transcript.jsonl"});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    auto t0 = Clock::now();
    int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        r.output = "cannot start " + args[0];
        return r;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return r;
    r.wall = std::chrono::duration<double>(Clock::now() - t0).count();
    r.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    r.peakKiB = usage.ru_maxrss;
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    r.output = text.str();
    std::smatch m;
    if (std::regex_search(r.output, m, std::regex("in ([0-9]+) frame\\(s\\)"))) r.gameSeconds = std::stod(m[1]) / 60.0;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && (script.empty() || r.gameSeconds > 0.0);
    return r;
}

// CPU time of a start to the first frame (and exit), the mean of a few.
double startCpu(const std::string& work) {
    static double mean = -1.0;
    if (mean >= 0.0) return mean;
    double sum = 0.0;
    const int runs = 5;
    for (int i = 0; i < runs; ++i) sum += playScenario("", work).cpu;
    mean = sum / runs;
    return mean;
}

void BM_Scenario(benchmark::State& state, const std::string& script) {
    const std::string name = std::filesystem::path(script).stem().string();
    const std::string work = (std::filesystem::temp_directory_path() / ("bench_play." + name)).string();
    RunResult last;
    double wall = 0.0, cpu = 0.0;
    long peak = 0;
    for (auto _ : state) {
        last = playScenario(script, work);
        if (!last.ok) {
            state.SkipWithError(("the run failed: " + last.output.substr(0, 300)).c_str());
            break;
        }
        state.SetIterationTime(last.wall);
        wall += last.wall;
        cpu += last.cpu;
        peak = std::max(peak, last.peakKiB);
    }
    const double start = last.ok ? startCpu(work) : 0.0;
    std::error_code ec;
    std::filesystem::remove_all(work, ec);
    if (!last.ok) return;
    const double n = double(state.iterations());
    state.counters["start_cpu_ms"] = start * 1e3;
    state.counters["x_real_time_cpu_after_start"] = last.gameSeconds / (cpu / n - start);
    state.counters["game_s"] = last.gameSeconds;
    state.counters["x_real_time_wall"] = last.gameSeconds / (wall / n);
    state.counters["x_real_time_cpu"] = last.gameSeconds / (cpu / n);
    state.counters["peak_rss_MiB"] = double(peak) / 1024.0;
    state.SetLabel(name);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::vector<std::string> scenarios;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "bench_play: unknown option %s\n", argv[i]);
            return 2;
        }
        scenarios.push_back(std::filesystem::absolute(arg).string());
    }
    std::vector<SceneProblem> problems;
    for (const std::string& scene : readBuildList(LH_SOURCE_DIR, problems))
        benchmark::RegisterBenchmark(("BM_SceneSwitch/" + scene).c_str(), BM_SceneSwitch, scene)
            ->UseManualTime()
            ->Iterations(50)
            ->Unit(benchmark::kMillisecond);
    for (const std::string& script : scenarios)
        benchmark::RegisterBenchmark(("BM_Scenario/" + std::filesystem::path(script).stem().string()).c_str(),
                                     BM_Scenario, script)
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    if (!switchMeans().empty()) {
        auto slowest = switchMeans().begin();
        for (auto it = switchMeans().begin(); it != switchMeans().end(); ++it)
            if (it->second > slowest->second) slowest = it;
        std::printf("slowest scene switch: %s, %.2f ms\n", slowest->first.c_str(), slowest->second * 1e3);
    }
    benchmark::Shutdown();
    return 0;
}
