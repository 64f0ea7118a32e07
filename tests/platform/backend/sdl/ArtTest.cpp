/*
 * Checks generated art and sound: shapes described in JSON become pixels, pixels become PNG bytes,
 * and tone segments become samples. Results are measured and not compared with stored files: areas
 * by summing alpha, pitch by counting sign changes, and PNG output by decoding it here. The PNG
 * path walks the chunks, joins their compressed data, inflates it, undoes the row filter and
 * compares the pixels with the source image.
 */
#include "platform/backend/sdl/Art.h"
#include "platform/backend/sdl/Png.h"
#include "platform/backend/sdl/Synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace platform;
using namespace platform::sdl;
using nlohmann::json;

namespace {

// Pixels are stored row by row as RGBA, with alpha in the fourth byte: at width 64, (4, 8) is byte
// (8 * 64 + 4) * 4 + 3 = 2067. There is no range check, so callers keep x and y inside the image.
uint8_t alphaAt(const Pixels& p, int x, int y) { return p.rgba[(size_t(y) * size_t(p.width) + size_t(x)) * 4 + 3]; }
// The pointer leads into the image's own buffer, so the image must outlive it.
const uint8_t* rgbAt(const Pixels& p, int x, int y) { return &p.rgba[(size_t(y) * size_t(p.width) + size_t(x)) * 4]; }

double coveredArea(const Pixels& p) {
    double sum = 0;
    // Starts at the first alpha byte and visits one per pixel. A half-covered pixel adds about
    // 0.5, so the sum is the drawn area in pixels when the fill is opaque.
    for (size_t i = 3; i < p.rgba.size(); i += 4) sum += p.rgba[i] / 255.0;
    return sum;
}

Pixels draw(const json& shapes, int w, int h, float scale = 1.f) {
    std::vector<std::string> errors;
    Pixels p = rasteriseShapes(shapes, w, h, scale, errors);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    return p;
}

}  // namespace

TEST(ArtTest, ShapesCoverTheirAreaWithSoftEdges) {
    struct Case {
        const char* what;
        json shape;
        double area;
    };
    const double pi = std::numbers::pi;
    // Expected areas come from geometry. The ellipse is pi * 25 * 10. The rounded rectangle loses
    // (4 - pi) * 10 * 10, about 86, from 40 * 30. The triangle is half of 40 * 40. The stroke is
    // 40 * 10 plus two half discs of radius 5, which make pi * 25.
    std::vector<Case> cases = {
        {"rect on pixel edges", {{"type", "rect"}, {"x", 4}, {"y", 4}, {"w", 20}, {"h", 10}, {"fill", "#ff0000"}}, 200},
        {"rect off pixel edges",
         {{"type", "rect"}, {"x", 4.5}, {"y", 4.5}, {"w", 20}, {"h", 10}, {"fill", "#ff0000"}},
         200},
        {"circle", {{"type", "circle"}, {"x", 32}, {"y", 32}, {"r", 20}, {"fill", "#00ff00"}}, pi * 400},
        {"ellipse", {{"type", "ellipse"}, {"x", 32}, {"y", 32}, {"rx", 25}, {"ry", 10}, {"fill", "#00ff00"}}, pi * 250},
        {"roundrect",
         {{"type", "roundrect"}, {"x", 2}, {"y", 2}, {"w", 40}, {"h", 30}, {"r", 10}, {"fill", "#0000ff"}},
         1200 - (4 - pi) * 100},
        {"triangle either winding",
         {{"type", "polygon"}, {"points", {{10, 10}, {10, 50}, {50, 50}}}, {"fill", "#123456"}},
         800},
        {"stroke with round caps",
         {{"type", "stroke"}, {"points", {{10, 30}, {50, 30}}}, {"color", "#000000"}, {"width", 10}},
         400 + pi * 25},
    };
    for (const Case& c : cases) {
        Pixels p = draw(json::array({c.shape}), 64, 64);
        // The slack is 2 percent plus 1.5 pixels, so an area of 200 may be off by 5.5. The fixed
        // part keeps small shapes from failing on edge rounding.
        EXPECT_NEAR(coveredArea(p), c.area, c.area * 0.02 + 1.5) << c.what;
    }
    // Half a pixel of coverage reads as half alpha; inside is solid, outside empty.
    Pixels half = draw(json::array({cases[1].shape}), 64, 64);
    EXPECT_NEAR(alphaAt(half, 4, 8), 128, 3);
    EXPECT_EQ(alphaAt(half, 10, 8), 255);
    EXPECT_EQ(alphaAt(half, 2, 8), 0);
    EXPECT_EQ(rgbAt(half, 10, 8)[0], 255);
}

TEST(ArtTest, LaterShapesPaintOverEarlierOnesAndScaleWithTheTexture) {
    json shapes = json::array({
        {{"type", "rect"}, {"x", 0}, {"y", 0}, {"w", 20}, {"h", 20}, {"fill", "#ff0000"}},
        {{"type", "circle"}, {"x", 10}, {"y", 10}, {"r", 5}, {"fill", "#0000ff80"}},
    });
    Pixels p = draw(shapes, 20, 20);
    // Blue with alpha 0x80, or 128, over opaque red leaves 127 of red and 128 of blue, and the
    // result stays opaque.
    const uint8_t* mid = rgbAt(p, 10, 10);
    EXPECT_NEAR(mid[0], 127, 2);
    EXPECT_NEAR(mid[2], 128, 2);
    EXPECT_EQ(alphaAt(p, 10, 10), 255);
    EXPECT_TRUE(p.opaque());

    // Shape coordinates scale with the image: 20 * 2.5 = 50 pixels a side, and the circle's centre
    // moves from 10 to 25. Pixel (3, 3) is still outside the circle, so it has no blue.
    Pixels big = draw(shapes, 20, 20, 2.5f);
    EXPECT_EQ(big.width, 50);
    EXPECT_EQ(big.height, 50);
    EXPECT_NEAR(rgbAt(big, 25, 25)[2], 128, 2);
    EXPECT_EQ(rgbAt(big, 3, 3)[2], 0);
}

TEST(ArtTest, OutlinesStraddleTheEdge) {
    json shape = {{"type", "rect"},       {"x", 10},   {"y", 10}, {"w", 20}, {"h", 20}, {"fill", "#ffffff"},
                  {"outline", "#000000"}, {"width", 4}};
    // A width of 4 centred on the edge at x = 10 covers 8 to 12. Column 10 is therefore black over
    // the fill, column 9 is painted although it lies outside the rectangle, and column 6 stays
    // empty.
    Pixels p = draw(json::array({shape}), 40, 40);
    EXPECT_EQ(rgbAt(p, 20, 20)[0], 255);
    EXPECT_EQ(rgbAt(p, 10, 20)[0], 0);
    EXPECT_EQ(alphaAt(p, 9, 20), 255);
    EXPECT_EQ(alphaAt(p, 6, 20), 0);
}

TEST(ArtTest, BadShapesAreReportedAndSkipped) {
    struct Case {
        json shape;
        const char* says;
    };
    // Each text is only a part of the expected message; the shape's index is checked separately
    // below.
    std::vector<Case> cases = {
        {{{"type", "star"}}, "unknown shape type 'star'"},
        {{{"x", 1}}, "needs a \"type\""},
        {{{"type", "circle"}, {"x", 1}, {"y", 1}}, "'r' must be a number"},
        {{{"type", "rect"}, {"x", 0}, {"y", 0}, {"w", 4}, {"h", 4}, {"fill", "red"}}, "'fill' must be a colour"},
        {{{"type", "polygon"}, {"points", {{1, 2}, {3}}}, {"fill", "#ffffff"}}, "'points' must be a list"},
        {{{"type", "stroke"}, {"points", {{1, 2}, {3, 4}}}}, "needs a \"color\""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        // The shape under test comes first, then one whose three-digit colour is rejected, then a
        // valid one. That makes exactly two errors and shows that neither stops the loop over
        // shapes.
        json shapes = json::array({c.shape,
                                   {{"type", "rect"}, {"x", 0}, {"y", 0}, {"w", 4}, {"h", 4}, {"fill", "#fff"}},
                                   {{"type", "rect"}, {"x", 0}, {"y", 0}, {"w", 2}, {"h", 2}, {"fill", "#00ff00"}}});
        Pixels p = rasteriseShapes(shapes, 4, 4, 1.f, errors);
        ASSERT_EQ(errors.size(), 2u) << c.shape.dump();
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(errors[0].rfind("shapes[0]: ", 0), 0u) << errors[0];
        EXPECT_EQ(errors[1].rfind("shapes[1]: ", 0), 0u) << errors[1];
        // The good shape after the bad ones is still drawn.
        EXPECT_EQ(rgbAt(p, 0, 0)[1], 255);
    }
}

TEST(ArtTest, HexColours) {
    struct Case {
        const char* text;
        bool ok;
        Color color;
    };
    // Six digits give full alpha and eight set it: 0x80 is 128 and 0x40 is 64, each divided by
    // 255. Either letter case is accepted, but the hash sign is required and four digits are
    // refused.
    const Case cases[] = {
        {"#ff8000", true, {1.f, 128 / 255.f, 0.f, 1.f}},
        {"#FF800040", true, {1.f, 128 / 255.f, 0.f, 64 / 255.f}},
        {"ff8000", false, {}},
        {"#ff80", false, {}},
        {"#gg0000", false, {}},
    };
    for (const Case& c : cases) {
        Color out;
        ASSERT_EQ(parseHexColor(c.text, out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out, c.color) << c.text;
        }
    }
}

// ---------------------------------------------------------------- PNG

namespace {

// Just enough inflate to read back what the encoder writes: fixed-code blocks.
struct Inflater {
    const std::vector<uint8_t>& in;
    // Starts past the two-byte zlib header that precedes the compressed data.
    size_t pos = 2;
    int bit = 0;
    // Reads n bits as a number, lowest bit first. The move to the next byte waits until a bit of
    // it is needed, so finishing a byte never steps past the end by itself; at() throws if the
    // data runs out.
    uint32_t bits(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i, ++bit) {
            if (bit == 8) bit = 0, ++pos;
            v |= uint32_t((in.at(pos) >> bit) & 1) << i;
        }
        return v;
    }
    // Huffman codes arrive highest bit first, the reverse of plain numbers. With 0 and then 1 in
    // the stream, code(2) gives 1 where bits(2) gives 2.
    uint32_t code(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = (v << 1) | bits(1);
        return v;
    }
    // Decodes one fixed-code symbol by trying seven bits, then eight, then nine; the ranges do not
    // overlap, so the first fit is right. For the letter A, value 65, the first seven bits are 56,
    // which is above 23. The eighth makes 0x71, and 0x71 - 0x30 = 65.
    int symbol() {
        uint32_t c = code(7);
        if (c <= 23) return 256 + int(c);
        c = (c << 1) | bits(1);
        if (c >= 0x30 && c <= 0xBF) return int(c - 0x30);
        if (c >= 0xC0 && c <= 0xC7) return 280 + int(c - 0xC0);
        c = (c << 1) | bits(1);
        return 144 + int(c - 0x190);
    }
    std::vector<uint8_t> run() {
        // The first two tables serve length symbols from 257 and the last two serve distance
        // codes: a base value and how many extra bits to add. Symbol 266 reads lb[9] = 13 and one
        // extra bit, so the length is 13 or 14.
        static const int lb[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static const int le[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        static const int db[] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                 33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
        static const int de[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
        std::vector<uint8_t> out;
        // Expects a single block: the first bit marks it as the last one, and the next two say
        // that it uses the fixed codes.
        EXPECT_EQ(bits(1), 1u);
        EXPECT_EQ(bits(2), 1u);
        for (;;) {
            int s = symbol();
            if (s < 256) {
                out.push_back(uint8_t(s));
            } else if (s == 256) {
                break;
            } else {
                int len = lb[s - 257] + int(bits(le[s - 257]));
                // A distance code is five bits read as a code, while its extra bits are read as a
                // plain number.
                int d = int(code(5));
                int dist = db[d] + int(bits(de[d]));
                // Copies byte by byte because a match may overlap its own output: distance 1 and
                // length 5 repeat the last byte five times.
                for (int i = 0; i < len; ++i) out.push_back(out[out.size() - size_t(dist)]);
            }
        }
        return out;
    }
};

// PNG lengths, sizes and checksums, and the zlib checksum, store the highest byte first. The
// caller makes sure that four bytes are there.
uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

}  // namespace

TEST(PngTest, EncodedImageDecodesToTheSamePixels) {
    Pixels img;
    img.width = 37;
    img.height = 21;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // Flat runs (long matches), a gradient (literals) and a repeating pattern.
            uint8_t px[4] = {uint8_t(x < 20 ? 200 : x * 7), uint8_t(y * 11), uint8_t((x / 3) % 2 ? 255 : 0),
                             uint8_t(255 - y)};
            img.rgba.insert(img.rgba.end(), px, px + 4);
        }
    std::vector<uint8_t> png = encodePng(img);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(png.begin(), png.begin() + 8),
              (std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    std::vector<uint8_t> idat;
    size_t at = 8;
    // A chunk is a four-byte length, a four-byte type, the data and a four-byte CRC, so the next
    // one starts 12 + len further on. The 13 data bytes of IHDR at offset 8 put the second chunk
    // at 33.
    while (at < png.size()) {
        uint32_t len = be32(png, at);
        std::string type(png.begin() + long(at) + 4, png.begin() + long(at) + 8);
        // The checksum covers type and data but not the length field, hence the start at + 4 and
        // the size len + 4.
        EXPECT_EQ(crc32(&png[at + 4], len + 4), be32(png, at + 8 + len)) << type;
        if (type == "IHDR") {
            EXPECT_EQ(be32(png, at + 8), 37u);
            EXPECT_EQ(be32(png, at + 12), 21u);
        }
        // Data chunks are joined before decoding, since one compressed stream may be split over
        // several.
        if (type == "IDAT") idat.insert(idat.end(), png.begin() + long(at) + 8, png.begin() + long(at + 8 + len));
        at += 12 + len;
    }
    std::vector<uint8_t> raw = Inflater{idat}.run();
    // Each row carries one filter byte before its pixels: 21 * (37 * 4 + 1) = 3129 bytes.
    ASSERT_EQ(raw.size(), size_t(img.height) * (size_t(img.width) * 4 + 1));
    Pixels back{img.width, img.height, {}};
    for (int y = 0; y < img.height; ++y) {
        const uint8_t* row = &raw[size_t(y) * (size_t(img.width) * 4 + 1)];
        // Filter 1 stores each byte as its difference from the same channel of the pixel to the
        // left. The loop below adds that byte back, or 0 for the first pixel of a row, and the
        // cast wraps the sum at 256 as the filter does.
        ASSERT_EQ(row[0], 1);
        for (int x = 0; x < img.width * 4; ++x)
            back.rgba.push_back(uint8_t(row[1 + x] + (x >= 4 ? back.rgba[back.rgba.size() - 4] : 0)));
    }
    EXPECT_EQ(back.rgba, img.rgba);
    // Adler-32 of the filtered rows closes the zlib stream.
    uint32_t a = 1, b = 0;
    // The value a sums the bytes from 1 and b sums each a, both modulo 65521. Bytes 1 and 2 give a
    // = 4 and b = 6. It runs over the rows with their filter bytes, because that is what was
    // compressed.
    for (uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
    EXPECT_EQ(be32(idat, idat.size() - 4), (b << 16) | a);
    EXPECT_LT(png.size(), img.rgba.size());
}

TEST(PngTest, UnwritableFileIsAnErrorNamingIt) {
    std::string error;
    // The image is a valid single pixel, so only the missing directory can make the write fail.
    EXPECT_FALSE(writePng("/nonexistent-dir/x.png", Pixels{1, 1, {0, 0, 0, 255}}, error));
    EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
}

// ---------------------------------------------------------------- sounds

TEST(SynthTest, SegmentsPlayInTurnAtTheirPitchAndVolume) {
    json clip = {{"segments",
                  {{{"wave", "sine"}, {"from", 441}, {"to", 441}, {"dur", 0.1}, {"vol", 0.5}},
                   {{"wave", "square"}, {"from", 882}, {"to", 882}, {"dur", 0.05}, {"vol", 0.25}}}}};
    std::vector<int16_t> s;
    std::string error;
    ASSERT_TRUE(synthesise(clip, 44100, s, error)) << error;
    // At 44100 samples a second, 0.1 s gives 4410 samples and 0.05 s gives 2205, with no gap
    // between the segments.
    ASSERT_EQ(s.size(), 4410u + 2205u);
    auto crossings = [&](size_t from, size_t to) {
        int n = 0;
        // Compares each sample with the one before it and counts zero as positive, so a rest at
        // zero after a positive sample adds nothing.
        for (size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
        return n;
    };
    // 441 Hz: two sign changes a cycle, 44 cycles in 0.1 s; then twice the pitch.
    EXPECT_NEAR(crossings(0, 4410), 88, 2);
    // Twice the pitch for half the time makes about 44 cycles again, so the count is the same 88.
    EXPECT_NEAR(crossings(4410, s.size()), 88, 3);
    // Looks at the first segment alone, since the second has another volume. Volume 1 corresponds
    // to 32000, so 0.5 peaks near 16000.
    int16_t peak = *std::max_element(s.begin(), s.begin() + 4410);
    EXPECT_NEAR(peak / 32000.0, 0.5, 0.02);
    // Faded in and out: no click at the ends.
    EXPECT_LT(std::abs(s.front()), 1000);
    EXPECT_LT(std::abs(s.back()), 1000);
}

TEST(SynthTest, ChirpsRiseAndBadSegmentsAreNamed) {
    json chirp = {{"segments", {{{"wave", "triangle"}, {"from", 200}, {"to", 2000}, {"dur", 0.2}, {"vol", 0.5}}}}};
    std::vector<int16_t> s;
    std::string error;
    ASSERT_TRUE(synthesise(chirp, 44100, s, error));
    auto crossings = [&](size_t from, size_t to) {
        int n = 0;
        for (size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
        return n;
    };
    // With an even rise from 200 to 2000 Hz the halves average 650 and 1550 Hz. Over 0.1 s each
    // that is about 130 and 310 sign changes, and 310 is more than twice 130.
    EXPECT_GT(crossings(s.size() / 2, s.size()), 2 * crossings(0, s.size() / 2));

    json bad = {{"segments", {{{"wave", "noise"}, {"dur", 0.01}, {"vol", 0.5}}, {{"wave", "bell"}, {"dur", 0.1}}}}};
    // Emptied so that the count below covers this call alone.
    s.clear();
    EXPECT_FALSE(synthesise(bad, 44100, s, error));
    EXPECT_NE(error.find("segments[1]"), std::string::npos) << error;
    // The noise segment before the bad one is kept even though the call fails: 0.01 s is 441
    // samples.
    EXPECT_EQ(s.size(), 441u);
    EXPECT_FALSE(synthesise(json::object(), 44100, s, error));
}
