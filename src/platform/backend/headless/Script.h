#pragma once

#include "platform/backend/headless/Selector.h"
#include "platform/core/Printable.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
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
    Tap,         // target, or point when targetIsPoint
    Press,       // target
    PressAt,     // point
    Move,        // point, or target when moving to an object
    Release,     //
    Drag,        // target (or point) to `to` (or toPoint), through `via`, over seconds
    Hold,        // target (or point), kept still for seconds
    Pointer,     // target: checks the object takes a touch there
    Pinch,       // target, fromPx -> toPx, over seconds
    Pan,         // point as the offset, over seconds
    Back,        //
    Network,     // word: none | mobile | wifi
    Ads,         // word: format, word2: outcome
    AdsLatency,  // seconds
    Call,        // [target], word: type, word2: method, args
    Pref,        // word: key, count: value
    Expect,      // expect + the fields of that form
    WaitUntil,   // condition (an expect line), seconds: the time allowed
    Remember,    // word: the name, [target], member
    Screen,      // screen: width x height
    Clock,       // clockSeconds
    Screenshot,  // word: file
    Quit,
};

enum class ExpectForm {
    Scene,
    Active,
    Inactive,
    Interactable,
    NotInteractable,
    Text,
    TextMatches,
    Pref,
    Value,
    Log,
    Absent,
    Count
};

// How `expect value` compares: as written, within a tolerance, in a range, or with a value
// kept by `remember`.
enum class Compare { Exact, Near, Range, Remembered };

// A word of a script line as written.
struct Word {
    std::string text;
    bool quoted = false;
};

struct Command;

// One script line. Which fields a line fills is noted beside each Op.
struct Command {
    int line = 0;
    Op op = Op::Frames;
    ExpectForm expect = ExpectForm::Scene;
    Selector target;
    Selector to;
    bool hasTarget = false;      // call, expect value and remember with a chosen object
    bool targetIsPoint = false;  // tap, drag and hold at pixels rather than an object
    bool toIsPoint = false;
    bool toIsOffset = false;  // pull: toPoint is pixels from the start point
    glm::vec2 point{0.f};
    glm::vec2 toPoint{0.f};
    std::vector<glm::vec2> via;  // drag waypoints, in order
    double seconds = 0.0;
    int64_t count = 0;
    float fromPx = 0.f;
    float toPx = 0.f;
    std::string word;   // scene name, key, type, format, file, remembered name
    std::string word2;  // method, member, outcome
    std::string arg;    // call argument, expected text or value, as written (quotes removed)
    bool hasArg = false;
    bool argQuoted = false;
    std::vector<Word> args;  // call arguments, as written
    MemberPath member;       // expect value, remember
    Compare compare = Compare::Exact;
    double tolerance = 1e-3;   // Near
    double low = 0, high = 0;  // Range
    int screenWidth = 0, screenHeight = 0;
    int64_t clockSeconds = 0;                  // Unix seconds
    std::shared_ptr<const Command> condition;  // wait until

    // Whether the line advances frames (setup lines before the first such line run first).
    bool runsFrames() const;
    // pref, network, ads, screen and clock lines.
    bool isSetup() const;
};

// The bounds every duration and count of a script stays within.
inline constexpr double kMaxScriptSeconds = 30.0 * 24 * 60 * 60;
inline constexpr int64_t kMaxScriptFrames = 100'000'000;
// The longest script file read.
inline constexpr std::uintmax_t kMaxScriptBytes = 8u << 20;
// How long `wait until` waits when the line says no `within`.
inline constexpr double kDefaultWaitUntil = 60.0;

using platform::printableText;

// "2026-01-01T00:00:00Z" (or with an offset, +01:00) as Unix seconds; false when not such a text.
bool parseIsoTime(std::string_view text, int64_t& out);
std::string isoTime(int64_t unixSeconds);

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
