/*
 * Encodes RGBA pixels as PNG bytes, with its own compressor and checksum, and can write them to
 * disk. encodePng turns every row into differences from the pixel to the left, passes the result
 * through deflateZlib and wraps it in chunks, each closed by a CRC. deflateZlib walks the input
 * once and sends either a literal or a back reference to a BitWriter, which packs the codes into
 * the output vector. The trailing checksum goes straight into that vector, so the writer has to be
 * flushed first.
 */
#include "platform/backend/sdl/Png.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace platform::sdl {

namespace {

class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
    // LSB first, as deflate packs everything but Huffman codes.
    void bits(uint32_t value, int count) {
        // Fewer than 8 bits wait here between calls, so a 32-bit value fits. Bits of `value` above
        // `count` must be zero, or they would mix into whatever is written next.
        acc_ |= uint64_t(value) << fill_;
        fill_ += count;
        while (fill_ >= 8) {
            out_.push_back(uint8_t(acc_));
            acc_ >>= 8;
            fill_ -= 8;
        }
    }
    // Huffman codes go most significant bit first.
    void code(uint32_t code, int length) {
        uint32_t reversed = 0;
        // Code 0000001 of length 7 becomes 1000000, which the LSB-first writer then sends as six
        // zeros and a one.
        for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1u) << (length - 1 - i);
        bits(reversed, length);
    }
    void flush() {
        if (fill_ > 0) out_.push_back(uint8_t(acc_));
        acc_ = 0;
        fill_ = 0;
    }

private:
    std::vector<uint8_t>& out_;
    uint64_t acc_ = 0;
    int fill_ = 0;
};

// The fixed literal/length code. Symbols below 256 are bytes, 256 ends the block and higher ones
// stand for match lengths; byte 65 goes out as 0x71 in 8 bits.
void literal(BitWriter& w, int sym) {
    if (sym < 144)
        w.code(0x30 + sym, 8);
    else if (sym < 256)
        w.code(0x190 + sym - 144, 9);
    else if (sym < 280)
        w.code(sym - 256, 7);
    else
        w.code(0xC0 + sym - 280, 8);
}

constexpr std::array<int, 29> kLenBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                          31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLenExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistBase = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                           33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                           1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                            6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Needs a length of 3 to 258 and a distance of 1 to 32768. Length 20 at distance 10 picks base 19
// (symbol 269) plus 1 in two extra bits, then base 9 (code 6) plus 1 in two extra bits.
void match(BitWriter& w, int length, int distance) {
    int li = 28;
    while (kLenBase[size_t(li)] > length) --li;
    literal(w, 257 + li);
    w.bits(uint32_t(length - kLenBase[size_t(li)]), kLenExtra[size_t(li)]);
    int di = 29;
    while (kDistBase[size_t(di)] > distance) --di;
    w.code(uint32_t(di), 5);
    w.bits(uint32_t(distance - kDistBase[size_t(di)]), kDistExtra[size_t(di)]);
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    auto be32 = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
    };
    be32(uint32_t(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The length field counts the data alone, while the CRC also covers the four type bytes. The
    // address is taken after the inserts because they may move the vector's storage.
    be32(crc32(&out[start], out.size() - start));
}

}  // namespace

// Inverting on entry and on exit lets a result be passed back as `crc` to continue over the next
// piece of data.
uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::vector<uint8_t> deflateZlib(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out{0x78, 0x01};
    BitWriter w(out);
    // One final block with the fixed codes.
    w.bits(1, 1);
    w.bits(1, 2);
    constexpr int kHashBits = 15, kWindow = 32768, kMaxLen = 258;
    // The latest position for each hash, -1 for none. Positions are kept as int, so the input must
    // stay below 2 GB.
    std::vector<int> head(size_t(1) << kHashBits, -1);
    const size_t n = data.size();
    auto hash = [&](size_t i) {
        uint32_t v = uint32_t(data[i]) | uint32_t(data[i + 1]) << 8 | uint32_t(data[i + 2]) << 16;
        return (v * 2654435761u) >> (32 - kHashBits);
    };
    size_t i = 0;
    while (i < n) {
        int bestLen = 0, bestDist = 0;
        if (i + 3 <= n) {
            uint32_t h = hash(i);
            int cand = head[h];
            head[h] = int(i);
            // The previous byte repeated (runs of one colour), then the last position with the same hash.
            for (int c : {int(i) - 4, int(i) - 1, cand}) {
                // Four bytes back is the same channel of the previous pixel. Hash collisions do no
                // harm, since the bytes themselves are compared below.
                if (c < 0 || int(i) - c > kWindow || c >= int(i)) continue;
                int len = 0;
                // A match may run into the bytes it is producing: 300 equal bytes become one
                // literal, a match of 258 and a match of 41.
                int limit = int(std::min<size_t>(kMaxLen, n - i));
                while (len < limit && data[size_t(c) + size_t(len)] == data[i + size_t(len)]) ++len;
                if (len > bestLen) bestLen = len, bestDist = int(i) - c;
            }
        }
        if (bestLen >= 3) {
            match(w, bestLen, bestDist);
            // Positions inside the match are indexed too, so later data can refer to them; it
            // stops where fewer than the three bytes hash() reads remain.
            for (size_t k = 1; k < size_t(bestLen) && i + k + 3 <= n; ++k) head[hash(i + k)] = int(i + k);
            i += size_t(bestLen);
        } else {
            literal(w, data[i]);
            ++i;
        }
    }
    literal(w, 256);
    w.flush();
    // Adler-32 of the uncompressed bytes, stored high byte first after the padded deflate data.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    uint32_t adler = (b << 16) | a;
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(adler >> s));
    return out;
}

std::vector<uint8_t> encodePng(const Pixels& image) {
    std::vector<uint8_t> raw;
    size_t stride = size_t(image.width) * 4;
    raw.reserve((stride + 1) * size_t(image.height));
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = &image.rgba[size_t(y) * stride];
        raw.push_back(1);
        // The first pixel has no left neighbour and is stored as is. Differences wrap modulo 256:
        // 10 after 250 gives 16.
        for (size_t x = 0; x < stride; ++x) raw.push_back(uint8_t(row[x] - (x >= 4 ? row[x - 4] : 0)));
    }
    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    for (uint32_t v : {uint32_t(image.width), uint32_t(image.height)})
        for (int s = 24; s >= 0; s -= 8) ihdr.push_back(uint8_t(v >> s));
    // 8 bits per channel, RGBA, deflate, adaptive filtering, no interlace.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", deflateZlib(raw));
    chunk(out, "IEND", {});
    return out;
}

bool writePng(const std::string& path, const Pixels& image, std::string& error) {
    std::vector<uint8_t> bytes = encodePng(image);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the expression so the file is closed even after a short write, and an
    // error that shows up when buffers are flushed counts as a failure.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) error = "cannot write " + path;
    return ok;
}

}  // namespace platform::sdl
