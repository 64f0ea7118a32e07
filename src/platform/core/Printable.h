#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Text from a file or the game made safe to echo in a message: control characters escaped
// (\n, \x1b), so nothing in it can start a line of its own or drive a terminal, and cut at
// `limit` characters with "..." after.
std::string printableText(std::string_view text, size_t limit = 200);

}  // namespace platform
