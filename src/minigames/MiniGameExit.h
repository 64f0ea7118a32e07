#pragma once

#include <string>

namespace platform {
class Engine;
}

// How a mini game played over a level is left or played again; every mini game's Back/Home
// and Retry buttons end in these, so the level beneath comes back the same way.
//
//   void MyGame::leave() { MiniGameExit::leave(engine(), kScene); }
//   void MyGame::Retry() { MiniGameExit::retry(engine(), kScene, "Mini Game Mine Again"); }
//
// Reset the game's own statics first (they outlive the scene). A game that never pauses the
// clock passes `resumeTime = false` so the time scale is left as it is.
namespace MiniGameExit {
// Shows the level's gameplay panel again and unloads the game's scene, time running again.
void leave(platform::Engine& engine, const std::string& scene, bool resumeTime = true);
// Reports the play-again text to analytics, then reloads the game's scene over the level.
void retry(platform::Engine& engine, const std::string& scene, const std::string& report, bool resumeTime = true);
}  // namespace MiniGameExit
