#pragma once

#include "platform/core/Object.h"

// The basketball launcher. Only its run-wide quitting flag exists so far: the scene loader
// raises it so a ball still in flight removes itself without spawning another.
class BallController : public platform::Behaviour {
public:
    static bool isQuitting;
};
