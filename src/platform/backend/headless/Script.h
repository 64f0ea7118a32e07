#pragma once

#include "platform/backend/headless/Selector.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::headless {

// A problem with a script line; text() is "FILE:LINE: message".
struct ScriptError {
    std::string file;
    int line = 0;
    std::string message;
    std::string text() const;
};

enum class Op {
    Wait,        // seconds
    Frames,      // count
    Tap,         // target
    Press,       // target
    PressAt,     // point
    Move,        // point
    Release,     //
    Drag,        // target to `to`, over seconds
    Pinch,       // target, fromPx -> toPx, over seconds
    Pan,         // point as the offset, over seconds
    Back,        //
    Network,     // word: none | mobile | wifi
    Ads,         // word: format, word2: outcome
    AdsLatency,  // seconds
    Call,        // word: type, word2: method, arg (raw, quoted)
    Pref,        // word: key, count: value
    Expect,      // expect + the fields of that form
    Screenshot,  // word: file
    Quit,
};

enum class ExpectForm { Scene, Active, Inactive, Interactable, NotInteractable, Text, Pref, Value, Log };

// One script line. Which fields a line fills is noted beside each Op.
struct Command {
    int line = 0;
    Op op = Op::Frames;
    ExpectForm expect = ExpectForm::Scene;
    Selector target;
    Selector to;
    glm::vec2 point{0.f};
    double seconds = 0.0;
    int64_t count = 0;
    float fromPx = 0.f;
    float toPx = 0.f;
    std::string word;   // scene name, key, type, format, file
    std::string word2;  // method, member, outcome
    std::string arg;    // call argument, expected text or value, as written (quotes removed)
    bool hasArg = false;
    bool argQuoted = false;

    // Whether the line advances frames (setup lines before the first such line run first).
    bool runsFrames() const;
    // pref, network and ads lines.
    bool isSetup() const;
};

class Script {
public:
    // Parses the text of a script; `file` names it in messages. Stops at the first bad line.
    static std::optional<Script> parse(std::string_view text, std::string file, ScriptError& error);
    static std::optional<Script> load(const std::string& path, ScriptError& error);

    const std::string& file() const { return file_; }
    const std::vector<Command>& commands() const { return commands_; }

private:
    std::string file_;
    std::vector<Command> commands_;
};

// The names `ads` accepts, in the transcript's spelling: the formats, and the outcomes that
// apply to one of them.
const std::vector<std::string>& adFormats();
std::vector<std::string> adOutcomes(std::string_view format);

}  // namespace platform::headless
