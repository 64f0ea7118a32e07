#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace platform::sdl {

// Renders a clip's "segments" ([{wave: sine|square|triangle|noise, from, to, dur, vol,
// attack?, release?}], played one after another) into mono 16-bit samples. Frequencies glide
// from `from` to `to` Hz over the segment (noise: its low-pass cutoff, unfiltered at 0); each
// segment fades in and out so nothing clicks.
// False with `error` naming the bad segment; the samples of the good ones are kept.
bool synthesise(const nlohmann::json& description, int sampleRate, std::vector<int16_t>& out, std::string& error);

}  // namespace platform::sdl
