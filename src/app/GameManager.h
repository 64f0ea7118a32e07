#pragma once

#include <glm/glm.hpp>

#include <cstdint>

namespace platform {
class Registry;
}

// Run-wide choices that outlive scene loads but are never stored.
class GameManager {
public:
    // Created with default values on first use; never destroyed during the run.
    static GameManager& Instance();

    int32_t shapeSelection = 0;
    glm::vec3 is_old_position{0.f, 0.f, 0.f};

    // A new run (or test) starts from the defaults.
    static void Reset();

    // Makes the run-wide choices readable by scripts as GameManager.<field>.
    static void Register(platform::Registry& registry);
};
