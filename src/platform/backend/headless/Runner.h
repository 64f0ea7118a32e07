#pragma once

#include "platform/backend/headless/Script.h"
#include "platform/registry/schema/Schema.h"

#include <glm/glm.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Engine;
class SceneObject;
}  // namespace platform

namespace platform::headless {

// Saves what the window would show into a PNG; false with `error` set when it cannot. The SDL
// back end installs one; without it `screenshot` lines only warn.
using ScreenshotHook = bool (*)(Engine& engine, const std::string& file, std::string& error);
void setScreenshotHook(ScreenshotHook hook);
ScreenshotHook screenshotHook();

// Plays a script against an engine at its fixed frame time.
//
// Timing: `wait S` runs ceil(S / frame time) frames; `frames N` runs N. Pointer lines go
// through the engine's input routing and each runs the frames it needs: press, move, release
// and back one frame each after their event; tap is press, a frame, release, a frame; drag,
// pinch and pan put the fingers down (a frame), move them over the given time (a frame per
// step, 0.5 s by default; a drag through waypoints shares its steps among the legs by their
// length) and lift them (a frame); hold is press, the frames of its time, release, a frame.
// Pixels are screen pixels with the origin at the bottom left, as the input system takes
// them; `pan` starts at the centre of the screen. A line that points at an object presses the
// centre of what shows it (its UI rectangle, renderer or collider) as the camera drawing it
// sees it; when a UI element of another object covers that point the press lands on the
// cover, with a warning (`pointer SEL` fails instead).
//
// `expect scene NAME` holds while NAME is loaded: the active scene or one loaded over it.
// `wait until FORM` checks the form before each frame it runs and stops as soon as it holds.
//
// Setup lines (pref, network, ads, screen, clock) written before the first line that runs
// frames are applied first, then the start hook runs (it loads the first scene), then the
// other lines in order. After the game quits no more frames run; later expect lines are
// still checked.
//
// Every call line is recorded in the transcript as {type: "call", target, method, args}.
class Runner {
public:
    explicit Runner(Engine& engine);

    void setStart(std::function<void(Engine&)> start) { start_ = std::move(start); }

    // Checks every line against the registered types (types, methods and their arguments,
    // inspectable members) without running anything.
    bool check(const Script& script, ScriptError& error) const;
    // Checks, then plays the script. False at the first bad line or failed expect; error()
    // says which.
    bool run(const Script& script);

    const ScriptError& error() const { return error_; }
    const std::vector<std::string>& warnings() const { return warnings_; }
    int expectsPassed() const { return expectsPassed_; }
    int64_t framesRun() const { return framesRun_; }

private:
    // What an expect form found: whether it holds, what it wanted and what was there.
    struct Outcome {
        bool holds = true;
        std::string want;
        std::string got;
    };

    bool exec(const Command& c);
    Outcome evaluate(const Command& c);
    bool expect(const Command& c);
    bool waitUntil(const Command& c);
    bool remember(const Command& c);
    bool fail(const Command& c, std::string message);
    void warn(const Command& c, const std::string& message);
    void frame();
    void frames(int64_t n);
    int64_t framesFor(double seconds) const;
    // framesFor, refused with a message above the frame bound.
    bool boundedFrames(const Command& c, double seconds, int64_t& out);
    std::optional<glm::vec2> pointOf(const Command& c, const Selector& s, bool strict = false);
    std::optional<glm::vec2> placeOf(const Command& c, bool isPoint, glm::vec2 point, const Selector& s);
    bool callMethod(const Command& c);
    bool pointerLine(const Command& c);
    bool adsLine(const Command& c);
    // The value `expect value` and `remember` read; unset with a message.
    std::optional<nlohmann::json> readValue(const Command& c, std::string& error);

    Engine& engine_;
    std::function<void(Engine&)> start_;
    const Script* script_ = nullptr;
    ScriptError error_;
    std::vector<std::string> warnings_;
    int expectsPassed_ = 0;
    int64_t framesRun_ = 0;
    bool quitNoted_ = false;
    bool started_ = false;  // the start hook ran: setup lines are over
    // The finger a press line put down, and where it is.
    bool fingerDown_ = false;
    glm::vec2 finger_{0.f};
    std::map<std::string, nlohmann::json> remembered_;
};

// Parses a call argument for a method taking `kind`: ints, numbers, true/false, text
// (quoted, or a bare word) and vectors (X,Y or X,Y,Z). False with `error` set when the word
// does not fit.
bool parseMethodArg(ArgKind kind, const std::string& word, bool quoted, bool present, MethodArg& out,
                    std::string& error);
// All the arguments of a call line for the method; false with `error` ("takes 2 arguments
// (string, float), got 1") when they do not fit.
bool parseCallArgs(const MethodInfo& method, const std::vector<Word>& words, MethodArgs& out, std::string& error);

// Compares an inspected value with one written in a script: numbers within a small
// tolerance, bools, strings, and arrays and objects element by element.
bool valuesMatch(const nlohmann::json& actual, const nlohmann::json& expected);
// What a script's VALUE means: a quoted text is a string; X,Y[,Z] is a vector; otherwise
// JSON when it parses (1, 2.5, true, [1, 2]), else the bare word as a string (enum names).
nlohmann::json scriptValue(const std::string& text, bool quoted);
// Whether every number of `actual` is within `tolerance` of the same one of `expected` (numbers,
// or arrays of numbers of one length).
bool valuesNear(const nlohmann::json& actual, const nlohmann::json& expected, double tolerance);
// Whether a number, or every number of a vector, lies in low..high (inclusive).
bool inRange(const nlohmann::json& actual, double low, double high);

}  // namespace platform::headless
