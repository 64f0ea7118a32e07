#pragma once

#include "platform/core/Object.h"

namespace platform {
class Registry;
}

// A bomb of the bomb-dodging game: the ball that touches it blows up, and a second later the
// game is failed with an advertisement.
class BombTrigger : public platform::Behaviour {
public:
    static constexpr float kFailDelay = 1.f;

    void OnTriggerEnter2D(platform::Collider2D* other) override;

    // The second step of a blast: the bomb goes, time stops and the fail panel shows.
    void Exploded();

    static void Register(platform::Registry& registry);
};
