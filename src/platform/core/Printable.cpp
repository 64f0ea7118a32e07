#include "platform/core/Printable.h"

#include <cstdio>

namespace platform {

std::string printableText(std::string_view text, size_t limit) {
    std::string out;
    size_t shown = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (shown == limit) {
            out += "...";
            break;
        }
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
        // A character is one step of the limit, whatever its bytes (UTF-8 continuations add none).
        if ((c & 0xC0) != 0x80) ++shown;
        // Finish a multi-byte character before stopping.
        if (shown == limit)
            while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) out += text[++i];
    }
    return out;
}

}  // namespace platform
