/*
 * Takes one input through parsing, checking and playing, and turns a broken promise at any stage
 * into a text. A rejected script is an acceptable outcome as long as its error has a message, a
 * line within the text and the right file name. An accepted one must have its commands in rising
 * line order and within bounds before it reaches the runner.
 */
#include "ScriptFuzzEntry.h"

#include "platform/backend/headless/Game.h"
#include "platform/backend/headless/Runner.h"
#include "platform/backend/headless/Script.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <string_view>

using namespace platform;
using namespace platform::headless;

namespace {

constexpr int64_t kPlayedFramesAtMost = 2000;

std::string badError(const ScriptError& e, int lines, const char* stage) {
    if (e.message.empty()) return std::string(stage) + ": an error without a message";
    if (e.line < 1 || e.line > lines)
        return std::string(stage) + ": error line " + std::to_string(e.line) + " outside the text";
    if (e.file != "fuzz.play") return std::string(stage) + ": error names the file '" + e.file + "'";
    return {};
}

// Rejects NaN and infinity as well as values out of range, so the rounding in framesAskedFor works
// on a finite number.
bool boundedSeconds(double s) { return std::isfinite(s) && s >= 0.0 && s <= kMaxScriptSeconds; }

// Frames a command asks for, roughly and from above; pointer lines add a few of their own.
int64_t framesAskedFor(const Command& c) {
    // A command of 1.5 s comes to 4 + 90 = 94 frames; a Frames command with count 10 and no
    // seconds comes to 14.
    int64_t n = 4 + static_cast<int64_t>(std::ceil(c.seconds * 60.0));
    if (c.op == Op::Frames) n += c.count;
    return n;
}

}  // namespace

std::string fuzzScriptText(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    ScriptError error;
    std::optional<Script> script = Script::parse(text, "fuzz.play", error);
    if (!script) return badError(error, lines, "parse");

    int64_t frames = 0;
    int previous = 0;
    for (const Command& c : script->commands()) {
        if (c.line <= previous || c.line > lines) return "command line " + std::to_string(c.line) + " out of order";
        previous = c.line;
        if (!boundedSeconds(c.seconds)) return "line " + std::to_string(c.line) + ": seconds out of bounds";
        if (c.op == Op::Frames && (c.count < 0 || c.count > kMaxScriptFrames))
            return "line " + std::to_string(c.line) + ": frame count out of bounds";
        if (c.op == Op::WaitUntil && !c.condition) return "line " + std::to_string(c.line) + ": no condition";
        // Capped at one past the limit, so the sum stays small however many commands there are and
        // still shows that the limit was passed.
        frames = std::min(frames + framesAskedFor(c), kPlayedFramesAtMost + 1);
    }

    Log::clear();
    GameOptions options;
    std::string setup;
    auto engine = makeEngine(options, setup);
    if (!engine) return "no engine: " + setup;
    Runner runner(*engine);
    ScriptError checked;
    if (!runner.check(*script, checked)) return badError(checked, lines, "check");
    // A long script counts as a pass here: it has been checked, and playing it would make the
    // input slow.
    if (frames > kPlayedFramesAtMost) return {};
    if (!runner.run(*script)) return badError(runner.error(), lines, "run");
    return {};
}
