/*
 * Renders a JSON list of segments into samples, appending each segment to the output in turn. A
 * segment's fields are checked first; then each sample is made from a running phase or a noise
 * generator, shaped by the fade envelope, clamped and scaled to 16 bits. A bad segment is skipped
 * while the rest still render, so the error left at the end names the last bad one.
 */
#include "platform/backend/sdl/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::sdl {

using nlohmann::json;

namespace {

// A missing key gives the fallback and leaves ok alone; a value of the wrong type clears it. ok is
// never set back to true here, so one bad field condemns the segment.
float numberOr(const json& seg, const char* key, float fallback, bool& ok) {
    auto it = seg.find(key);
    if (it == seg.end()) return fallback;
    if (!it->is_number()) {
        ok = false;
        return fallback;
    }
    return it->get<float>();
}

}  // namespace

bool synthesise(const json& description, int sampleRate, std::vector<int16_t>& out, std::string& error) {
    auto it = description.find("segments");
    if (it == description.end() || !it->is_array()) {
        error = "a sound needs a list of \"segments\"";
        return false;
    }
    // Fixed seed: a clip sounds the same every run.
    uint32_t noise = 0x9E3779B9u;
    bool allGood = true;
    for (size_t i = 0; i < it->size(); ++i) {
        const json& seg = (*it)[i];
        bool ok = seg.is_object() && seg.contains("wave") && seg["wave"].is_string();
        std::string wave = ok ? seg["wave"].get<std::string>() : "";
        float from = ok ? numberOr(seg, "from", 440.f, ok) : 0.f;
        float to = ok ? numberOr(seg, "to", from, ok) : 0.f;
        float dur = ok ? numberOr(seg, "dur", 0.1f, ok) : 0.f;
        float vol = ok ? numberOr(seg, "vol", 0.5f, ok) : 0.f;
        float attack = ok ? numberOr(seg, "attack", 0.005f, ok) : 0.f;
        // The default fade-out shrinks with short segments: 0.05 s gets 0.02 s, while 0.1 s or
        // more gets the full 0.04 s.
        float release = ok ? numberOr(seg, "release", std::min(0.04f, dur * 0.4f), ok) : 0.f;
        if (ok && wave != "sine" && wave != "square" && wave != "triangle" && wave != "noise") ok = false;
        // Written as a negated comparison so that NaN is refused too. A duration of 0 passes and
        // adds no samples.
        if (!ok || !(dur >= 0.f) || dur > 30.f) {
            error = "segments[" + std::to_string(i) +
                    "]: needs \"wave\" (sine, square, triangle or noise) and numbers from, to, dur (0..30 s), vol";
            allGood = false;
            continue;
        }
        int count = int(std::lround(double(dur) * sampleRate));
        double phase = 0.0;
        float lowpass = 0.f;
        for (int s = 0; s < count; ++s) {
            float t = float(s) / float(sampleRate);
            // Dividing by count - 1 makes the last sample land exactly on `to`; a single sample
            // stays at `from`.
            float f = from + (to - from) * (count > 1 ? float(s) / float(count - 1) : 0.f);
            // Phase counts cycles and is summed step by step, so a gliding frequency bends the
            // wave without jumps. Wrapping it to 0..1 keeps its precision over long segments.
            phase += double(f) / sampleRate;
            phase -= std::floor(phase);
            float p = float(phase), v;
            if (wave == "sine") {
                v = std::sin(2.f * std::numbers::pi_v<float> * p);
            } else if (wave == "square") {
                v = p < 0.5f ? 1.f : -1.f;
            } else if (wave == "triangle") {
                // Falls from 1 at p = 0 to -1 at p = 0.5, then climbs back.
                v = 4.f * std::abs(p - 0.5f) - 1.f;
            } else {
                // The state wraps at 32 bits by design; its upper 24 bits are mapped to -1 up to
                // just under 1.
                noise = noise * 1664525u + 1013904223u;
                v = float(noise >> 8) / float(1u << 23) - 1.f;
                // With a frequency the noise is low-passed there: a rumble low, a hiss high, a
                // whoosh when it glides.
                if (f > 0.f) {
                    float k = 1.f - std::exp(-2.f * std::numbers::pi_v<float> * f / float(sampleRate));
                    lowpass += (v - lowpass) * k;
                    // Filtering takes energy out; give back some of it.
                    v = std::clamp(lowpass * std::min(4.f, std::sqrt(float(sampleRate) / (4.f * f))), -1.f, 1.f);
                }
            }
            float env = 1.f;
            if (attack > 0.f && t < attack) env = t / attack;
            float left = dur - t;
            // The lower of the two ramps wins, so overlapping fades in a short segment meet in a
            // peak instead of a jump.
            if (release > 0.f && left < release) env = std::min(env, left / release);
            float sample = std::clamp(v * vol * env, -1.f, 1.f);
            out.push_back(int16_t(std::lround(sample * 32000.f)));
        }
    }
    return allGood;
}

}  // namespace platform::sdl
