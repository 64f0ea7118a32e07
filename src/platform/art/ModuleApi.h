#pragma once

// The C interface between the art library and its loadable module, which links librsvg and
// cairo. Plain C types only, so the two sides share no allocator or library state. Every call
// returns 0 on success, or writes a message into `error` (always terminated) and returns -1.

#include <stddef.h>
#include <stdint.h>

extern "C" {

struct LhArtModule {
    // kLhArtModuleVersion of the module's build; a mismatch is refused.
    int version;
    // The document's own size in pixels (width/height, else its viewBox).
    int (*measureSvg)(const char* data, size_t size, double* width, double* height, char* error, size_t errorSize);
    // Draws the whole document stretched to width × height into `rgba` (width * height * 4
    // bytes, straight alpha, top row first).
    int (*renderSvg)(const char* data, size_t size, int width, int height, uint8_t* rgba, char* error,
                     size_t errorSize);
    int (*writePng)(const char* path, int width, int height, const uint8_t* rgba, char* error, size_t errorSize);
    // `allocate` is called once with the image's size and returns where its straight-alpha RGBA
    // pixels go (null to give up).
    int (*readPng)(const char* path, void* context, uint8_t* (*allocate)(void* context, int width, int height),
                   char* error, size_t errorSize);
};

// The module's one exported symbol.
const LhArtModule* lh_art_module();
}

inline constexpr int kLhArtModuleVersion = 1;
inline constexpr const char* kLhArtModuleSymbol = "lh_art_module";
