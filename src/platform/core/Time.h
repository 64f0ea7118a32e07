#pragma once

#include <cstdint>

namespace platform {

// Game time as behaviours read it. Scaled time stops with timeScale 0; frames still run.
struct Time {
    float deltaTime = 0.f;          // real frame time × timeScale
    float unscaledDeltaTime = 0.f;  // real frame time
    double time = 0.0;              // scaled seconds since start
    double unscaledTime = 0.0;      // real seconds since start
    double realtimeSinceStartup = 0.0;
    float timeScale = 1.f;
    float fixedDeltaTime = 0.02f;  // fixed step, of scaled time
    double fixedTime = 0.0;        // scaled time of the last fixed step
    int64_t frameCount = 0;        // frames begun so far; the first frame is 1
    bool inFixedStep = false;
};

}  // namespace platform
