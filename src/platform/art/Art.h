#pragma once

#include "platform/art/Pixels.h"

#include <string>
#include <string_view>

namespace platform::art {

// Pictures through well-kept libraries: SVG documents drawn by librsvg onto cairo, PNG files
// read and written by cairo. Those libraries live in a module loaded on the first call here,
// so a process that never draws a picture never loads them. Every call is safe from any
// thread; failures say why in `error`, naming the file where there is one.

// Whether the module is (or can be) loaded.
bool available(std::string& error);
// Whether this process has loaded the module.
bool loaded();

// The document's own size in pixels; false when librsvg cannot read it.
bool measureSvg(std::string_view svg, double& width, double& height, std::string& error);
// The whole document stretched to width × height.
bool renderSvg(std::string_view svg, int width, int height, Pixels& out, std::string& error);
// The same for a file; errors start with the file's path.
bool renderSvgFile(const std::string& path, int width, int height, Pixels& out, std::string& error);
bool measureSvgFile(const std::string& path, double& width, double& height, std::string& error);

bool writePng(const std::string& path, const Pixels& image, std::string& error);
bool readPng(const std::string& path, Pixels& out, std::string& error);

}  // namespace platform::art
