/*
 * Feeds wheel turns to the input as two touches either side of the cursor. The first notch puts
 * them down around a centre that then stays fixed, and each notch changes the gap. update() has to
 * be called regularly, or the touches stay down after the wheel rests.
 */
#include "platform/backend/sdl/WheelPinch.h"

#include "platform/input/Input.h"

namespace platform::sdl {

void WheelPinch::place(bool first) {
    glm::vec2 half(gap_ * 0.5f, 0.f);
    if (first) {
        input_.gestureDown(kFingerA, centre_ - half);
        input_.gestureDown(kFingerB, centre_ + half);
    } else {
        input_.pointerMove(kFingerA, centre_ - half);
        input_.pointerMove(kFingerB, centre_ + half);
    }
}

void WheelPinch::wheel(float notches, glm::vec2 cursor, double now) {
    if (notches == 0.f) return;
    if (!down_) {
        centre_ = cursor;
        gap_ = kStartGap;
        place(true);
        down_ = true;
    }
    last_ = now;
    float gap = gap_ + notches * kPixelsPerNotch;
    // Fingers that would meet or leave the screen lift; the next notch starts a fresh pinch.
    if (gap < kMinGap || gap > kMaxGap) {
        // From the starting gap of 240, eight notches inwards reach 48; the ninth would give 24,
        // so the fingers lift from where they were last placed.
        lift();
        return;
    }
    gap_ = gap;
    place(false);
}

void WheelPinch::update(double now) {
    if (down_ && now - last_ >= kLiftAfter) lift();
}

void WheelPinch::lift() {
    if (!down_) return;
    glm::vec2 half(gap_ * 0.5f, 0.f);
    input_.pointerUp(kFingerA, centre_ - half);
    input_.pointerUp(kFingerB, centre_ + half);
    down_ = false;
}

}  // namespace platform::sdl
