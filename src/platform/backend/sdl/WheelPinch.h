#pragma once

#include <glm/glm.hpp>

namespace platform {
class Input;
}

namespace platform::sdl {

// The mouse wheel as a two-finger pinch around the cursor, for players without a touch screen.
// A notch away from the player spreads two made-up fingers (what zooms in on a phone), a notch
// towards them closes the fingers. The fingers stay down while the wheel turns and lift a moment
// after it stops, as a real pinch's would; they only join the touch list, so a turn of the wheel
// over a button never presses it.
class WheelPinch {
public:
    // Far from the ids the window gives real fingers (counted up from 1).
    static constexpr int kFingerA = 1 << 20;
    static constexpr int kFingerB = kFingerA + 1;
    static constexpr float kStartGap = 240.f;
    static constexpr float kPixelsPerNotch = 24.f;
    static constexpr float kMinGap = 40.f;
    static constexpr float kMaxGap = 1600.f;
    static constexpr double kLiftAfter = 0.25;

    explicit WheelPinch(Input& input) : input_(input) {}

    // `notches` > 0 away from the player; `cursor` in engine screen pixels; `now` in seconds.
    void wheel(float notches, glm::vec2 cursor, double now);
    // Lifts the fingers once the wheel has rested for kLiftAfter.
    void update(double now);
    // Lifts them at once (the game is paused).
    void lift();
    bool fingersDown() const { return down_; }

private:
    void place(bool first);

    Input& input_;
    bool down_ = false;
    glm::vec2 centre_{0.f};
    float gap_ = kStartGap;
    double last_ = 0.0;
};

}  // namespace platform::sdl
