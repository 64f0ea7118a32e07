/*
 * Sets up an engine for a run of the game and starts its first scene. makeEngine registers the
 * component schemas, prepares the data directory, applies the device overrides and connects the
 * content; startGame then loads the head of the build list. The other functions supply defaults
 * for the folders and the scenario, and hold the window front end that other code may plug in.
 */
#include "platform/backend/headless/Game.h"

#include "app/RegisterGame.h"
#include "platform/backend/headless/LogRecorder.h"
#include "platform/core/Asset.h"
#include "platform/engine/RegisterAll.h"
#include "platform/registry/loader/SceneFiles.h"
#include "platform/registry/schema/Schema.h"
#include "platform/services/rate/RatePrompt.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace fs = std::filesystem;

namespace platform::headless {

namespace {
// Null until setWindowFrontEnd is called.
WindowFrontEnd g_frontEnd = nullptr;

const char* env(const char* name) {
    const char* v = std::getenv(name);
    // A variable set to nothing counts as unset, so callers fall through to their next choice.
    return v && *v ? v : nullptr;
}

bool hasScenes(const fs::path& dir) {
    // With an error code, an unreadable path counts as having no scenes and does not throw.
    std::error_code ec;
    return fs::is_directory(dir / "scenes", ec);
}
}  // namespace

bool reachabilityFromName(std::string_view name, Reachability& out) {
    if (name == "none")
        out = Reachability::NotReachable;
    else if (name == "mobile")
        out = Reachability::ReachableViaCarrierDataNetwork;
    else if (name == "wifi")
        out = Reachability::ReachableViaLocalAreaNetwork;
    else
        return false;
    // `out` is written only for a known name.
    return true;
}

std::string defaultDataDir() {
    if (const char* xdg = env("XDG_DATA_HOME")) return (fs::path(xdg) / "lessonhop").string();
    if (const char* home = env("HOME")) return (fs::path(home) / ".local" / "share" / "lessonhop").string();
    return "lessonhop-data";
}

std::string defaultContentDir(const std::string& builtFrom) {
    // The build's folder wins if it has scenes, then the working directory. With scenes in
    // neither, the build's folder is returned anyway, or "." when none was given.
    if (!builtFrom.empty() && hasScenes(builtFrom)) return builtFrom;
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    if (!ec && hasScenes(cwd)) return cwd.string();
    return builtFrom.empty() ? "." : builtFrom;
}

void registerAllComponents() {
    // Schemas are process-wide; once is enough.
    static std::once_flag registered;
    std::call_once(registered, [] {
        registerEngineComponents(Registry::global());
        registerGameComponents(Registry::global());
    });
}

std::unique_ptr<Engine> makeEngine(const GameOptions& options, std::string& error) {
    registerAllComponents();
    if (!options.engine.dataDir.empty()) {
        std::error_code ec;
        fs::create_directories(options.engine.dataDir, ec);
        // The error code is tested, not the return value, which is false also when the directory
        // already exists.
        if (ec) {
            error = "cannot create the data directory " + options.engine.dataDir + ": " + ec.message();
            return nullptr;
        }
    }
    auto engine = std::make_unique<Engine>(options.engine);
    // First, so every line the set-up logs reaches the transcript.
    engine->get<LogRecorder>();
    // Options left unset keep the device's own values; both are applied before the content is
    // connected.
    if (options.network) engine->get<Device>().setReachability(*options.network);
    if (options.clock) engine->get<Device>().setWallClock(*options.clock);
    if (!options.engine.contentDir.empty()) {
        // Assets load lazily from the catalogue's folder, on the first lookup of each kind.
        AssetCatalog::global().setContentDir(options.engine.contentDir);
        installSceneFiles(*engine, options.engine.contentDir);
    }
    return engine;
}

bool startGame(Engine& engine) {
    // Checked first, so a run with nothing to load is not counted as a launch.
    if (engine.buildList().empty()) {
        Log::error("The build list is empty: there is no first scene to load");
        return false;
    }
    // The rate prompt's rules count app launches; a run of the game is one.
    engine.get<RatePrompt>().countLaunch();
    return engine.loadSceneNow(engine.buildList().front());
}

std::string defaultScenario(const std::string& contentDir, std::string& fileName) {
    fs::path file = fs::path(contentDir) / "tests" / "scenarios" / "default.play";
    std::ifstream in(file, std::ios::binary);
    // Without a readable script the scenario is a plain three-unit wait, and the file name becomes
    // a label, not a path.
    if (in) {
        std::stringstream ss;
        ss << in.rdbuf();
        fileName = file.string();
        return ss.str();
    }
    fileName = "(default scenario)";
    return "wait 3\n";
}

void setWindowFrontEnd(WindowFrontEnd frontEnd) { g_frontEnd = frontEnd; }
WindowFrontEnd windowFrontEnd() { return g_frontEnd; }
// Looks only at the environment and opens no connection, so true does not prove that the display
// answers.
bool displayAvailable() { return env("DISPLAY") || env("WAYLAND_DISPLAY"); }

}  // namespace platform::headless
