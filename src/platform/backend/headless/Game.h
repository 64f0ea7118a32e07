#pragma once

#include "platform/core/Engine.h"
#include "platform/device/Device.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::headless {

struct GameOptions {
    EngineConfig engine;  // data and content directories, seed, frame time, screen
    // Reachability before the first frame; unset keeps the device's own default.
    std::optional<Reachability> network;
    // The device's wall clock at the first frame, in Unix seconds; unset: the device's own
    // (a fixed instant headless, the system clock in a window).
    std::optional<int64_t> clock;
};

// "none", "mobile" and "wifi", as the command line and scripts write them.
bool reachabilityFromName(std::string_view name, Reachability& out);

// $XDG_DATA_HOME/lessonhop, else ~/.local/share/lessonhop (else ./lessonhop-data).
std::string defaultDataDir();
// The folder holding scenes/: `builtFrom` (the source tree of the build) when it has one,
// else the current directory when it has one; else `builtFrom`, so errors name it.
std::string defaultContentDir(const std::string& builtFrom);

// Registers the schemas of every engine and game component (once per process).
void registerAllComponents();

// The engine with every component type registered, the scene files and assets of the content
// directory installed and the device set up; no scene is loaded yet, so preferences, network
// and ad outcomes can be set before the first scene wakes. Null with `error` set when the
// content cannot be installed.
std::unique_ptr<Engine> makeEngine(const GameOptions& options, std::string& error);
// Loads build position 0, the first scene.
bool startGame(Engine& engine);

// The script played by `--headless` without `--script`: tests/scenarios/default.play of the
// content directory when there is one, else a few seconds of the first scene.
std::string defaultScenario(const std::string& contentDir, std::string& fileName);

// The windowed front end, installed by the SDL back end when the binary is built with it;
// returns the exit code. Null until one is installed.
using WindowFrontEnd = int (*)(Engine& engine, const GameOptions& options);
void setWindowFrontEnd(WindowFrontEnd frontEnd);
WindowFrontEnd windowFrontEnd();
// Whether a display is there to open a window on (DISPLAY or WAYLAND_DISPLAY set).
bool displayAvailable();

}  // namespace platform::headless
