#pragma once

#include <optional>
#include <string_view>

namespace platform {

// Ease curves: linear plus in/out/in-out of the usual ten families. Every curve maps 0 to 0
// and 1 to 1; back and elastic overshoot in between.
enum class Ease : unsigned char {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// The eased progress for t in [0, 1]; t outside is clamped.
float evaluate(Ease ease, float t);

// Fluent-style name: "Linear", "OutQuad", "InOutBack".
const char* easeName(Ease ease);

// Reads an ease name in either face's spelling, case-insensitively: "OutQuad", "easeOutExpo",
// "easeInOutBack", "linear", and with '-', '_' or spaces between the words ("out-sine").
// Empty when the name is not a known curve.
std::optional<Ease> easeFromName(std::string_view name);

}  // namespace platform
