#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Loads one input as a scene file into a fresh engine, runs two frames, instantiates what
// loaded and writes every field back. Returns what went wrong, empty when nothing did; a
// crash or sanitizer report is the other way to fail.
std::string fuzzSceneText(const uint8_t* data, size_t size);
