// The loadable half of the art library: SVG through librsvg onto cairo image surfaces, PNG
// through cairo. Kept out of the game binary so a run that draws nothing never loads them.
#include "platform/art/ModuleApi.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Cuts the text to fit the caller's buffer and always terminates it; a size of 0 writes nothing.
// The fixed -1 lets callers fail and return in one statement.
int fail(char* error, size_t size, const std::string& text) {
    if (size > 0) {
        size_t n = std::min(size - 1, text.size());
        std::memcpy(error, text.data(), n);
        error[n] = '\0';
    }
    return -1;
}

// Takes ownership of err and frees it, so callers must not touch it afterwards. A null err leaves
// just the `what` text.
int failGError(char* error, size_t size, const char* what, GError* err) {
    std::string text = what;
    if (err && err->message) {
        std::string message = err->message;
        while (!message.empty() && std::isspace(static_cast<unsigned char>(message.back()))) message.pop_back();
        text += ": " + message;
    }
    if (err) g_error_free(err);
    return fail(error, size, text);
}

// Parses a document; null (and `error` set) when librsvg refuses it.
RsvgHandle* open(const char* data, size_t size, char* error, size_t errorSize) {
    GError* err = nullptr;
    // The caller owns the returned handle and must release it with g_object_unref on every path.
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(data), gsize(size), &err);
    if (!handle) {
        failGError(error, errorSize, "not a readable SVG", err);
        return nullptr;
    }
    return handle;
}

// Prefers the size the document states in pixels and falls back to its viewBox: with no usable
// size, a viewBox of "0 0 200 100" gives 200 by 100. False when neither gives a positive area.
bool documentSize(RsvgHandle* handle, double& width, double& height) {
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) && width > 0 && height > 0) return true;
    gboolean hasWidth = false, hasHeight = false, hasViewBox = false;
    RsvgLength w, h;
    RsvgRectangle box;
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &w, &hasHeight, &h, &hasViewBox, &box);
    if (!hasViewBox || box.width <= 0 || box.height <= 0) return false;
    width = box.width;
    height = box.height;
    return true;
}

int measureSvg(const char* data, size_t size, double* width, double* height, char* error, size_t errorSize) {
    RsvgHandle* handle = open(data, size, error, errorSize);
    if (!handle) return -1;
    bool ok = documentSize(handle, *width, *height);
    g_object_unref(handle);
    return ok ? 0 : fail(error, errorSize, "the SVG has neither a size in pixels nor a viewBox");
}

// cairo's ARGB32 is premultiplied, native-endian words.
void toStraightRgba(cairo_surface_t* surface, int width, int height, uint8_t* rgba) {
    // Pending drawing must reach memory before the pixels are read directly. The surface's rows
    // may be padded, hence its stride; the output is packed at width * 4 bytes a row, so rgba must
    // hold width * height * 4 bytes.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        uint8_t* out = rgba + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x, out += 4) {
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            // A fully transparent pixel has no colour left to recover, and dividing by its alpha
            // would be a division by zero.
            if (a == 0) {
                out[0] = out[1] = out[2] = out[3] = 0;
                continue;
            }
            // Undoes the premultiplication, rounding to nearest: a stored 64 at alpha 128 becomes
            // (64 * 255 + 64) / 128 = 128. Opaque pixels need no division.
            auto un = [a](uint32_t c) { return uint8_t(a == 255 ? c : (c * 255 + a / 2) / a); };
            out[0] = un((p >> 16) & 0xFF);
            out[1] = un((p >> 8) & 0xFF);
            out[2] = un(p & 0xFF);
            out[3] = uint8_t(a);
        }
    }
}

// Draws into a caller-owned buffer of width * height * 4 bytes, which is written only when both
// librsvg and cairo report success.
int renderSvg(const char* data, size_t size, int width, int height, uint8_t* rgba, char* error, size_t errorSize) {
    if (width <= 0 || height <= 0) return fail(error, errorSize, "nothing to draw at a size of zero");
    RsvgHandle* handle = open(data, size, error, errorSize);
    if (!handle) return -1;
    double docWidth = 0, docHeight = 0;
    if (!documentSize(handle, docWidth, docHeight)) {
        g_object_unref(handle);
        return fail(error, errorSize, "the SVG has neither a size in pixels nor a viewBox");
    }
    // cairo returns an object in an error state instead of null, and the context inherits it, so a
    // failed allocation shows up in the single cairo_status check after drawing.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    // Stretched exactly to the texture, so rounding never leaves an empty edge.
    cairo_scale(cr, double(width) / docWidth, double(height) / docHeight);
    // The viewport is in document units because the scale above already maps them to pixels: a 200
    // by 100 document drawn at 400 by 200 keeps a 200 by 100 viewport and a scale of 2.
    RsvgRectangle viewport{0, 0, docWidth, docHeight};
    GError* err = nullptr;
    bool ok = rsvg_handle_render_document(handle, cr, &viewport, &err);
    int result = 0;
    if (!ok)
        result = failGError(error, errorSize, "librsvg cannot draw it", err);
    else if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
        result = fail(error, errorSize, std::string("cairo: ") + cairo_status_to_string(cairo_status(cr)));
    else
        toStraightRgba(surface, width, height, rgba);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    return result;
}

// cairo asks for an exact number of bytes, so a short read, even at the end of the file, is an
// error.
cairo_status_t readFrom(void* closure, unsigned char* data, unsigned int length) {
    return std::fread(data, 1, length, static_cast<FILE*>(closure)) == length ? CAIRO_STATUS_SUCCESS
                                                                              : CAIRO_STATUS_READ_ERROR;
}

int writePng(const char* path, int width, int height, const uint8_t* rgba, char* error, size_t errorSize) {
    if (width <= 0 || height <= 0) return fail(error, errorSize, std::string(path) + ": an empty picture");
    const size_t pixels = size_t(width) * size_t(height);
    bool opaque = true;
    // Walks the alpha bytes alone and stops at the first that is not 255.
    for (size_t i = 3; i < pixels * 4 && opaque; i += 4) opaque = rgba[i] == 255;
    // An opaque picture is written without an alpha channel.
    std::vector<uint8_t> rgb;
    if (opaque) {
        rgb.resize(pixels * 3);
        for (size_t i = 0; i < pixels; ++i) std::memcpy(&rgb[i * 3], rgba + i * 4, 3);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = opaque ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    // A colouring is written every time the child leaves it: the default filter search and
    // compression took a tenth of a second for a few kilobytes saved.
    image.flags = PNG_IMAGE_FLAG_FAST;
    FILE* file = std::fopen(path, "wb");
    if (!file) {
        // Saved at once, since building the message could change errno.
        int e = errno;
        return fail(error, errorSize, std::string("cannot write ") + path + ": " + std::strerror(e));
    }
    // The row stride of 0 tells libpng the rows are tightly packed, which holds for both the rgb
    // copy and the caller's rgba.
    bool written = png_image_write_to_stdio(&image, file, 0, opaque ? rgb.data() : rgba, 0, nullptr) != 0;
    std::string why = written ? "" : image.message;
    png_image_free(&image);
    // Closing flushes what stdio still buffers, so a full disk may show only here. The file is
    // closed even when the write failed.
    bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        return fail(error, errorSize,
                    std::string("cannot write ") + path + ": " + (written ? "the disk refused it" : "libpng: " + why));
    return 0;
}

// The caller supplies the pixel memory through `allocate`, which is called once the size is known
// and the file has decoded, so an unreadable file never causes an allocation. A null from it is
// reported as a failure.
int readPng(const char* path, void* context, uint8_t* (*allocate)(void*, int, int), char* error, size_t errorSize) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return fail(error, errorSize, std::string("cannot read ") + path + ": " + std::strerror(errno));
    cairo_surface_t* loaded = cairo_image_surface_create_from_png_stream(&readFrom, file);
    // The whole picture has been read by now, so the file can be closed before the status is
    // looked at.
    std::fclose(file);
    if (cairo_surface_status(loaded) != CAIRO_STATUS_SUCCESS) {
        std::string why = cairo_status_to_string(cairo_surface_status(loaded));
        cairo_surface_destroy(loaded);
        return fail(error, errorSize, std::string(path) + ": not a readable PNG (" + why + ")");
    }
    int width = cairo_image_surface_get_width(loaded), height = cairo_image_surface_get_height(loaded);
    // Whatever the file's format, read it through one ARGB32 surface.
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(argb);
    cairo_set_source_surface(cr, loaded, 0, 0);
    // Copies the pixels with their alpha instead of blending them onto the new surface.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(loaded);
    // `loaded` is already released here, leaving `argb` as the one surface to free whether or not
    // the allocation succeeds.
    uint8_t* out = allocate(context, width, height);
    if (out) toStraightRgba(argb, width, height, out);
    cairo_surface_destroy(argb);
    return out ? 0 : fail(error, errorSize, std::string(path) + ": no room for the picture");
}

// The entries are positional, so their order must match the fields of LhArtModule. Being static,
// the table stays valid for as long as the module is loaded.
const LhArtModule kModule{kLhArtModuleVersion, &measureSvg, &renderSvg, &writePng, &readPng};

}  // namespace

// The functions above have internal linkage and are reached through this table. C linkage keeps
// the symbol's name plain for a lookup by name, and default visibility exports it even in a build
// that hides symbols.
extern "C" __attribute__((visibility("default"))) const LhArtModule* lh_art_module() { return &kModule; }
