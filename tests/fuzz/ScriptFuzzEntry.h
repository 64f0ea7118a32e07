#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Parses one input as a scenario script, checks it against the registered types and, when it
// asks for only a few frames, plays it on an engine with no scene. Returns what went wrong,
// empty when nothing did; a crash or sanitizer report is the other way to fail.
std::string fuzzScriptText(const uint8_t* data, size_t size);
