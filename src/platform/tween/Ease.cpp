/*
 * Maps linear progress to eased progress and converts between curves and their names. evaluate
 * pins both ends first, then picks a closed-form formula; the in-out curves run a half-height
 * ease-in below t = 0.5 and a half-height ease-out from there on. The three bounce curves share
 * one helper, outBounce. Both name functions index one table by the enum's integer value, so that
 * table and Ease must keep the same order.
 */
#include "platform/tween/Ease.h"

#include <cctype>
#include <cmath>
#include <string>

namespace platform {

namespace {

constexpr float kPi = 3.14159265358979f;
// Overshoot of the back curves (about 10%), and its in-out variant.
constexpr float kBack = 1.70158f;
// Each half of InOutBack is drawn at half height, which would halve the overshoot. The larger
// constant, about 2.595, overshoots by about 20% before halving and so lands near 10% again.
constexpr float kBackInOut = kBack * 1.525f;
// Multiplied by 10t this gives one full wave per 0.3 of t; the in-out constant, multiplied by 20t,
// gives one per 0.225.
constexpr float kElasticPeriod = 2.f * kPi / 3.f;
constexpr float kElasticPeriodInOut = 2.f * kPi / 4.5f;

// Four parabolas of equal curvature, each centred by shifting t. Since n is d squared, the first
// reaches 1 at t = 1/d, and the offsets 3/4, 15/16 and 63/64 make the later arcs meet at 1 too.
// For t = 0.5 the second arc applies: 7.5625 * 0.04545² + 0.75 = 0.7656.
float outBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float pow2(float x) { return std::exp2(x); }

// Indexed by the integer value of Ease. Dropping an entry would still compile, but would leave a
// null pointer at the end that easeFromName dereferences.
const char* const kNames[kEaseCount] = {
    "Linear",    "InQuad",     "OutQuad",    "InOutQuad",    "InCubic",    "OutCubic",  "InOutCubic",  "InQuart",
    "OutQuart",  "InOutQuart", "InQuint",    "OutQuint",     "InOutQuint", "InSine",    "OutSine",     "InOutSine",
    "InExpo",    "OutExpo",    "InOutExpo",  "InCirc",       "OutCirc",    "InOutCirc", "InBack",      "OutBack",
    "InOutBack", "InElastic",  "OutElastic", "InOutElastic", "InBounce",   "OutBounce", "InOutBounce",
};

}  // namespace

float evaluate(Ease ease, float t) {
    // The exact ends matter for the exponential curves, whose formulas miss them by 2^-10 (about
    // 0.001), and the clamp keeps the square roots of the circular curves off negative arguments.
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.f - (1.f - t) * (1.f - t);
        case Ease::InOutQuad:
            // The factor 2 makes both halves equal 0.5 at t = 0.5; the cubic, quartic and quintic
            // versions need 4, 8 and 16 for the same reason.
            return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = 1.f - t;
            return 1.f - u * u * u;
        }
        case Ease::InOutCubic: {
            float u = 1.f - t;
            return t < 0.5f ? 4.f * t * t * t : 1.f - 4.f * u * u * u;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            float u = 1.f - t;
            return 1.f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            float u = 1.f - t;
            return t < 0.5f ? 8.f * t * t * t * t : 1.f - 8.f * u * u * u * u;
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            float u = 1.f - t;
            return 1.f - u * u * u * u * u;
        }
        case Ease::InOutQuint: {
            float u = 1.f - t;
            return t < 0.5f ? 16.f * t * t * t * t * t : 1.f - 16.f * u * u * u * u * u;
        }
        case Ease::InSine:
            return 1.f - std::cos(t * kPi / 2.f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.f);
        case Ease::InOutSine:
            return 0.5f * (1.f - std::cos(kPi * t));
        case Ease::InExpo:
            return pow2(10.f * t - 10.f);
        case Ease::OutExpo:
            return 1.f - pow2(-10.f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? 0.5f * pow2(20.f * t - 10.f) : 1.f - 0.5f * pow2(10.f - 20.f * t);
        case Ease::InCirc:
            return 1.f - std::sqrt(1.f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.f - (t - 1.f) * (t - 1.f));
        case Ease::InOutCirc:
            return t < 0.5f ? 0.5f * (1.f - std::sqrt(1.f - 4.f * t * t))
                            : 0.5f * (std::sqrt(1.f - (2.f * t - 2.f) * (2.f * t - 2.f)) + 1.f);
        case Ease::InBack:
            // Negative until t reaches kBack / (kBack + 1), about 0.63: at t = 0.5 it gives 0.338
            // - 0.425 = -0.088.
            return (kBack + 1.f) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            float u = t - 1.f;
            return 1.f + (kBack + 1.f) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            float k = kBackInOut;
            if (t < 0.5f) {
                float s = 2.f * t;
                return 0.5f * s * s * ((k + 1.f) * s - k);
            }
            float s = 2.f * t - 2.f;
            return 0.5f * (s * s * ((k + 1.f) * s + k) + 2.f);
        }
        case Ease::InElastic:
            // The phase 10.75 puts the sine at -1 when t reaches 1, so the curve arrives at 1
            // without a jump.
            return -pow2(10.f * t - 10.f) * std::sin((10.f * t - 10.75f) * kElasticPeriod);
        case Ease::OutElastic:
            return pow2(-10.f * t) * std::sin((10.f * t - 0.75f) * kElasticPeriod) + 1.f;
        case Ease::InOutElastic:
            // At t = 0.5 the sine's argument is -pi/2, so both branches give 0.5 and join.
            return t < 0.5f ? -0.5f * pow2(20.f * t - 10.f) * std::sin((20.f * t - 11.125f) * kElasticPeriodInOut)
                            : 0.5f * pow2(10.f - 20.f * t) * std::sin((20.f * t - 11.125f) * kElasticPeriodInOut) + 1.f;
        case Ease::InBounce:
            // OutBounce run backwards in time and turned upside down.
            return 1.f - outBounce(1.f - t);
        case Ease::OutBounce:
            return outBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * (1.f - outBounce(1.f - 2.f * t)) : 0.5f * (1.f + outBounce(2.f * t - 1.f));
    }
    // Reached just for a value that is no enumerator, which then behaves as Linear; easeName falls
    // back the same way.
    return t;
}

const char* easeName(Ease ease) {
    int i = static_cast<int>(ease);
    return i >= 0 && i < kEaseCount ? kNames[i] : "Linear";
}

std::optional<Ease> easeFromName(std::string_view name) {
    std::string key;
    key.reserve(name.size());
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    for (char c : name)
        if (c != '-' && c != '_' && c != ' ')
            key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    // The parameter-table spelling prefixes every curve with "ease".
    if (key.size() > 4 && key.compare(0, 4, "ease") == 0) key.erase(0, 4);
    // Table names are lowered like the key, so "ease-Out_Expo" becomes "outexpo" and matches
    // OutExpo. A bare "ease" is not stripped and matches nothing.
    for (int i = 0; i < kEaseCount; ++i) {
        std::string candidate;
        for (const char* p = kNames[i]; *p; ++p)
            candidate.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*p))));
        if (candidate == key) return static_cast<Ease>(i);
    }
    return std::nullopt;
}

}  // namespace platform
