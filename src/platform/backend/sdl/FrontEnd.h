#pragma once

#include "platform/backend/headless/Game.h"
#include "platform/art/Pixels.h"
#include "platform/core/Engine.h"

#include <SDL.h>

#include <functional>
#include <string>

namespace platform::sdl {

using art::Pixels;

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // Quit after this many frames have been shown (measuring from outside); -1: never.
    int64_t quitAfterFrames = -1;
};
// Read by the window front end when it opens the window.
void setWindowOptions(const WindowOptions& options);
// "1280x720" into width and height; false for anything else.
bool parseWindowSize(const std::string& text, int& width, int& height);

// Installs the window front end and the screenshot hook into the headless runner's hooks.
void install();

// Plays the game in a window until it quits: loads the first scene, then runs frames at the
// display's pace with real frame times. Returns the exit code.
int runWindow(Engine& engine, const headless::GameOptions& options);

// What the window would show now, drawn offscreen by the software renderer at the engine's
// screen size; false with `error` set when it cannot be drawn.
bool renderFrame(Engine& engine, Pixels& out, std::string& error);
bool saveScreenshot(Engine& engine, const std::string& file, std::string& error);

// For tests driving the real window: called after every frame is drawn, before it is shown,
// with the frame's number (from 1). Returning false asks the game to quit.
struct WindowFrame {
    int64_t number = 0;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Rect viewport{0, 0, 0, 0};
    // A full-screen ad is up: the game is paused and ran no frame.
    bool paused = false;
};
using FrameHook = std::function<bool(Engine&, const WindowFrame&)>;
void setFrameHook(FrameHook hook);
// The window's position and size for the asked size on a display whose usable area is
// `usable`: no larger than it, centred in it.
SDL_Rect placeWindow(int width, int height, const SDL_Rect& usable);

// Whether the X display named like DISPLAY (":0", "unix:1.0", "host:2") takes a connection
// and answers its first request within `timeoutMs`. A display whose server is gone or hung
// does not; SDL would block on it for ever, or fall back to an invisible window.
bool displayAnswers(const std::string& display, int timeoutMs);

// Whether an OpenGL renderer string names a software rasteriser (no graphics hardware).
bool isSoftwareGl(const std::string& glRenderer);

// The text shown when a page could not be opened.
inline constexpr const char* kCouldNotOpenPage = "Could not open the page";

// The renderer's pixels inside `area` (read back from the frame being drawn).
bool readPixels(SDL_Renderer* renderer, const SDL_Rect& area, Pixels& out);

}  // namespace platform::sdl
