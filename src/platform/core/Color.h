/*
 * Holds a colour as four floats with named presets, conversion to and from glm::vec4 and linear
 * blending.
 */
#pragma once

#include <glm/glm.hpp>

namespace platform {

// RGBA in 0..1, as scene files and game code write colours.
struct Color {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1.f, 1.f, 1.f, 1.f}; }
    static constexpr Color black() { return {0.f, 0.f, 0.f, 1.f}; }
    static constexpr Color clear() { return {0.f, 0.f, 0.f, 0.f}; }
    static constexpr Color red() { return {1.f, 0.f, 0.f, 1.f}; }
    static constexpr Color green() { return {0.f, 1.f, 0.f, 1.f}; }
    static constexpr Color yellow() { return {1.f, 0.92f, 0.016f, 1.f}; }

    glm::vec4 toVec4() const { return {r, g, b, a}; }
    static Color fromVec4(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }
    // Blends each channel, alpha included, without clamping t: from 0.2 to 0.6, t = 0.5 gives 0.4
    // and t = 2 gives 1.0, so callers keep t in 0..1 to stay between the two colours.
    static Color lerp(const Color& a, const Color& b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace platform
