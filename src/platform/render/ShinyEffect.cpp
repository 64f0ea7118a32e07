#include "platform/render/ShinyEffect.h"

#include "platform/core/Engine.h"

namespace platform {

void ShinyEffect::Update() {
    float dt = engine().time().deltaTime;
    if (position < 0.f) {
        wait_ -= dt;
        if (wait_ <= 0.f && loop) position = 0.f;
        return;
    }
    position += sweepSpeed * dt;
    // The band has fully left the picture once its trailing edge passes the far side.
    if (position > 1.f + sweepWidth) {
        position = -1.f;
        wait_ = pause;
    }
}

}  // namespace platform
