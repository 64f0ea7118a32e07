#pragma once

#include "platform/backend/headless/Game.h"
#include "platform/backend/sdl/Art.h"
#include "platform/core/Engine.h"

#include <SDL.h>

#include <functional>
#include <string>

namespace platform::sdl {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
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
};
using FrameHook = std::function<bool(Engine&, const WindowFrame&)>;
void setFrameHook(FrameHook hook);
// The renderer's pixels inside `area` (read back from the frame being drawn).
bool readPixels(SDL_Renderer* renderer, const SDL_Rect& area, Pixels& out);

}  // namespace platform::sdl
