/*
 * Hands each libFuzzer input to fuzzScriptText and aborts on a fault, which libFuzzer records as a
 * crash.
 */
#include "ScriptFuzzEntry.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string fault = fuzzScriptText(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "script fuzz: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
