#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::sdl {

// Whether this build can speak (the speech synthesiser was found when it was configured).
bool speechAvailable();

// Speaks `text` into mono 16-bit samples at `sampleRate`. With a `cacheDir` the samples are
// kept there (one file per line and rate) and read back on later runs, so a line is
// synthesised once per machine. False with `error` when nothing could be spoken.
bool speak(const std::string& text, int sampleRate, const std::string& cacheDir, std::vector<int16_t>& out,
           std::string& error);

}  // namespace platform::sdl
