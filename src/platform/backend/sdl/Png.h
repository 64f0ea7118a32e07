#pragma once

#include "platform/backend/sdl/Art.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::sdl {

// A PNG of straight-alpha RGBA pixels: rows filtered by their left neighbour, then deflated
// with fixed Huffman codes and a simple match finder (flat art shrinks a lot).
std::vector<uint8_t> encodePng(const Pixels& image);
// False with `error` naming the file when it cannot be written.
bool writePng(const std::string& path, const Pixels& image, std::string& error);

// The zlib stream of `data` (exposed for tests).
std::vector<uint8_t> deflateZlib(const std::vector<uint8_t>& data);
uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

}  // namespace platform::sdl
