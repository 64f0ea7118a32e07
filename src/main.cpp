// The game binary: plays in a window when it can, or headless from a scenario script; `check`
// validates the scene files.
#include "platform/backend/headless/Game.h"
#include "platform/backend/headless/Runner.h"
#include "platform/backend/headless/Script.h"
#include "platform/core/Log.h"
#include "platform/registry/loader/SceneFiles.h"

#ifdef LH_HAVE_SDL
#include "platform/backend/sdl/FrontEnd.h"
#endif

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <regex>

namespace hl = platform::headless;

#ifndef LH_SOURCE_DIR
// A build that defines LH_SOURCE_DIR keeps its own value. The name must exist either way, because
// main passes it to defaultContentDir.
#define LH_SOURCE_DIR ""
#endif

namespace {

// Exit codes of a headless run: 1 for a script that does not parse or does not pass, 2 when the
// engine, transcript, data directory or screenshot cannot be set up. Success is 0.
constexpr int kScriptFailed = 1;
constexpr int kSetupFailed = 2;

// Makes the engine, plays the whole script, then takes the screenshot and reports. The engine is
// local, so it is gone before this returns and main can then remove the temporary data directory.
int play(const hl::GameOptions& options, const hl::Script& script, const std::string& transcript, bool summary,
         const std::string& screenshot) {
    std::string error;
    std::unique_ptr<platform::Engine> engine = hl::makeEngine(options, error);
    if (!engine) {
        std::cerr << "lessonhop: " << error << "\n";
        return kSetupFailed;
    }
    // Opened before the run so that a bad path ends the program before any frame is played. An
    // empty name means no transcript was asked for.
    if (!transcript.empty() && !engine->transcript().openFile(transcript)) {
        std::cerr << "lessonhop: cannot write the transcript to " << transcript << "\n";
        return kSetupFailed;
    }
    hl::Runner runner(*engine);
    runner.setStart([](platform::Engine& e) { hl::startGame(e); });
    bool ok = runner.run(script);
    // The transcript may go to standard output, so buffered text is pushed out before warnings and
    // errors follow on standard error.
    std::fflush(stdout);
    if (!screenshot.empty()) {
        std::string why;
        // The engine still holds the state of the last frame here, which is why the picture is
        // taken after the run and before the engine goes away. An empty hook means this build
        // cannot draw one.
        hl::ScreenshotHook hook = hl::screenshotHook();
        if (!hook) {
            std::cerr << "lessonhop: --screenshot needs the SDL renderer, not built\n";
            return kSetupFailed;
        }
        if (!hook(*engine, screenshot, why)) {
            std::cerr << "lessonhop: " << why << "\n";
            return kSetupFailed;
        }
    }
    for (auto& w : runner.warnings()) std::cerr << w << "\n";
    if (!ok) {
        std::cerr << runner.error().text() << "\n";
        return kScriptFailed;
    }
    // Goes to standard error, so a transcript on standard output stays pure JSON lines.
    if (summary)
        std::cerr << script.file() << ": " << runner.expectsPassed() << " expect(s) passed in " << runner.framesRun()
                  << " frame(s)\n";
    return 0;
}

// A data directory of its own for one headless run, removed when the run ends, so scripted
// play never touches a child's progress.
class TemporaryDataDir {
public:
    bool create(std::string& error) {
        // mkdtemp overwrites the six X characters in place, so the pattern must be a writable
        // string ending in them. After success the same string holds the real path, and each run
        // gets a directory of its own.
        std::string pattern = (std::filesystem::temp_directory_path() / "lessonhop-run-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            error = "cannot create a temporary data directory in " + std::filesystem::temp_directory_path().string();
            return false;
        }
        path_ = pattern;
        return true;
    }
    ~TemporaryDataDir() {
        // The error_code overload keeps a failed removal from throwing out of a destructor. path_
        // stays empty unless create succeeded, and then nothing is removed.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

int main(int argc, char** argv) {
#ifdef LH_HAVE_SDL
    platform::sdl::install();
#endif
    CLI::App app{
        "LessonHop: a school day of lessons and mini games.\n"
        "Plays in a window, or with --headless from a scenario script, writing a JSON-lines transcript.\n"
        "Scenario scripts: see README.md, section \"Scenario scripts\" (every line, selector and check)."};
    bool headless = false;
    bool noSave = false;
    std::string scriptPath, transcript, dataDir, contentDir, network, screen, clock;
    uint64_t seed = 1;
    double fps = 60.0;
    // -1 marks the option as not given. The check accepts 0, so --frames 0 is a real request and
    // still counts as a scripted run.
    int64_t frames = -1;
    app.add_flag("--headless", headless, "Play without a window, from --script or the default scenario");
    app.add_option("--script", scriptPath, "Scenario script to play (implies --headless)")->check(CLI::ExistingFile);
    app.add_option("--transcript", transcript, "Write the transcript to FILE, or - for standard output")
        ->type_name("FILE|-");
    app.add_option("--seed", seed, "Seed of the game's random source")->capture_default_str();
    // The range keeps 1.0 / fps finite and positive: 60 gives a frame time of about 0.0167 s, and
    // the lowest rate, 1, gives a full second.
    app.add_option("--fps", fps, "Frames per second of the fixed frame time")
        ->check(CLI::Range(1.0, 1000.0))
        ->capture_default_str();
    app.add_option("--screen", screen, "Screen size in pixels")
        ->type_name("WxH")
        ->check(CLI::Validator(
            [](std::string& s) {
                // Each side has one to five digits and no leading zero, so 99999x99999 is the
                // largest size accepted and the std::stoi calls below cannot overflow. A validator
                // returns an empty string to accept the value.
                return std::regex_match(s, std::regex("[1-9][0-9]{0,4}x[1-9][0-9]{0,4}"))
                           ? std::string()
                           : "expected WIDTHxHEIGHT in pixels, like 1920x1080";
            },
            "WxH"));
    // default_str only sets the text shown in the help. The variable stays empty when the option
    // is absent, so the real default is filled in after parsing.
    app.add_option("--data-dir", dataDir, "Where preferences and analytics are kept")
        ->type_name("DIR")
        ->default_str(hl::defaultDataDir());
    app.add_flag("--no-save", noSave,
                 "Keep preferences in memory: nothing is read from or written to the data directory");
    app.add_option("--network", network, "Internet reachability at start")
        ->check(CLI::IsMember({"wifi", "mobile", "none"}));
    app.add_option("--clock", clock,
                   "The device's wall clock at the first frame (headless default 2026-01-01T00:00:00Z)")
        ->type_name("ISO-8601")
        ->check(CLI::Validator(
            [](std::string& s) {
                int64_t t = 0;
                return hl::parseIsoTime(s, t) ? std::string() : "expected a time like 2026-01-01T00:00:00Z";
            },
            "ISO-8601"));
    app.add_option("--content", contentDir, "Folder holding scenes/ and assets/")
        ->type_name("DIR")
        ->default_str(hl::defaultContentDir(LH_SOURCE_DIR));
    app.add_option("--frames", frames, "Play this many frames of the first scene, then exit (implies --headless)")
        ->check(CLI::NonNegativeNumber);
    std::string window, screenshot;
    bool fullscreen = false;
    app.add_option("--window", window, "Window size in pixels")
        ->type_name("WxH")
        ->check(CLI::Validator(
            [](std::string& s) {
                // Unlike --screen, each side needs at least two digits, so 10x10 is the smallest
                // window accepted.
                return std::regex_match(s, std::regex("[1-9][0-9]{1,4}x[1-9][0-9]{1,4}"))
                           ? std::string()
                           : "expected WIDTHxHEIGHT in pixels, like 1280x720";
            },
            "WxH"));
    app.add_flag("--fullscreen", fullscreen, "Play full screen");
    app.add_option("--screenshot", screenshot, "Headless: save the last frame as a PNG")->type_name("FILE");
    int64_t quitAfterFrames = -1;
    app.add_option("--quit-after-frames", quitAfterFrames, "Window: quit after this many frames (for measuring)")
        ->check(CLI::PositiveNumber);
    app.require_subcommand(0, 1);

    std::vector<std::string> checkFiles;
    CLI::App* check = app.add_subcommand("check", "Load every scene (or the files named) and report all problems");
    check->add_option("FILE", checkFiles, "Scene files to check (default: every scene of the build)");

    // On --help or a bad option this macro prints the message and returns from main, so nothing
    // below runs with unchecked values.
    CLI11_PARSE(app, argc, argv);

    if (contentDir.empty()) contentDir = hl::defaultContentDir(LH_SOURCE_DIR);
    if (*check) {
        // This path never makes an engine, so the component types are registered here before the
        // scene files are checked against them.
        hl::registerAllComponents();
        return platform::checkScenes(contentDir, checkFiles, std::cout);
    }

    // Nothing of a run piles up in memory: the transcript streams to its file when one is asked
    // for, and log lines go to their sinks.
    platform::Log::setKeep(false);
    hl::GameOptions options;
    options.engine.keepTranscript = false;
    options.engine.contentDir = contentDir;
    // --no-save wins over --data-dir. For headless play without either option, this default is
    // replaced further down by a temporary directory.
    options.engine.dataDir = noSave ? std::string() : (dataDir.empty() ? hl::defaultDataDir() : dataDir);
    options.engine.seed = seed;
    options.engine.frameTime = 1.0 / fps;
    if (!screen.empty()) {
        // For 1920x1080 the x is at index 4, so the width is read from "1920" and the height from
        // "1080".
        size_t x = screen.find('x');
        options.engine.screenWidth = std::stoi(screen.substr(0, x));
        options.engine.screenHeight = std::stoi(screen.substr(x + 1));
    }
    if (!clock.empty()) {
        int64_t t = 0;
        // The option's validator ran the same parser, so this succeeds for text that got past
        // parsing. Without --clock, options.clock is left as it was.
        if (hl::parseIsoTime(clock, t)) options.clock = t;
    }
    if (!network.empty()) {
        platform::Reachability r;
        if (hl::reachabilityFromName(network, r)) options.network = r;
    }

#ifdef LH_HAVE_SDL
    platform::sdl::WindowOptions windowOptions;
    if (!window.empty()) platform::sdl::parseWindowSize(window, windowOptions.width, windowOptions.height);
    windowOptions.fullscreen = fullscreen;
    windowOptions.quitAfterFrames = quitAfterFrames;
    platform::sdl::setWindowOptions(windowOptions);
#endif

    // --script, --frames and --screenshot each rule out the window, even without --headless.
    bool scripted = !scriptPath.empty() || frames >= 0 || !screenshot.empty();
    if (!headless && !scripted) {
        // A window needs both a front end in this build and a display. If either is missing,
        // control drops out of this block, prints the reason and goes on to headless play. This
        // inner window is the front end and hides the size string of the same name.
        if (hl::WindowFrontEnd window = hl::windowFrontEnd(); window && hl::displayAvailable()) {
            options.engine.headless = false;
            std::string error;
            auto engine = hl::makeEngine(options, error);
            if (!engine) {
                std::cerr << "lessonhop: " << error << "\n";
                return kSetupFailed;
            }
            if (!transcript.empty() && !engine->transcript().openFile(transcript)) {
                std::cerr << "lessonhop: cannot write the transcript to " << transcript << "\n";
                return kSetupFailed;
            }
            // The front end's result becomes the exit code. The window run leaves here, so it
            // keeps the data directory chosen above and never gets a temporary one.
            return window(*engine, options);
        }
        std::cerr << (hl::windowFrontEnd() ? "lessonhop: no display (DISPLAY or WAYLAND_DISPLAY) to open a window on.\n"
                                           : "lessonhop: this build has no window front end yet.\n")
                  << "Play headless instead:  lessonhop --headless [--script FILE] [--transcript FILE|-]\n"
                  << "Playing the default scenario now; its transcript follows.\n";
    }

    // Declared at this level so that it outlives play; inside the if below, the directory would be
    // removed before the run began.
    TemporaryDataDir temporary;
    // Tests whether the option was given, not whether dataDir is empty, so a directory named by
    // the user is kept and its contents survive the run.
    if (!noSave && app.count("--data-dir") == 0) {
        std::string error;
        if (!temporary.create(error)) {
            std::cerr << "lessonhop: " << error << "\n";
            return kSetupFailed;
        }
        options.engine.dataDir = temporary.path();
    }

    std::optional<hl::Script> script;
    hl::ScriptError parseError;
    std::string out = transcript;
    // A script file wins over --frames, and the default scenario is used when neither is given, as
    // with --screenshot alone. --frames 10 becomes the one-line script "frames 10", with
    // "(--frames)" passed where a file name would go.
    if (!scriptPath.empty()) {
        script = hl::Script::load(scriptPath, parseError);
    } else if (frames >= 0) {
        script = hl::Script::parse("frames " + std::to_string(frames) + "\n", "(--frames)", parseError);
    } else {
        std::string file;
        std::string text = hl::defaultScenario(contentDir, file);
        script = hl::Script::parse(text, file, parseError);
        // Only the default scenario prints its transcript unasked; a run from --script or --frames
        // writes one only when --transcript names a place.
        if (out.empty()) out = "-";
    }
    if (!script) {
        std::cerr << parseError.text() << "\n";
        return kScriptFailed;
    }
    // The count of passed expectations is printed only for a script the user named.
    return play(options, *script, out, !scriptPath.empty(), screenshot);
}
