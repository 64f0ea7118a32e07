/*
 * Plays a parsed script against an engine: run() checks the lines it can against the registry,
 * applies the leading setup lines, starts the game and then executes the rest in order. exec()
 * sends each line to its handler; lines that take time become whole engine frames. Conditions
 * share one path, evaluate(), which returns whether they hold together with the wanted and seen
 * texts, so `expect` can fail at once and `wait until` can poll the same test frame by frame. The
 * first failing line ends the run with its message in error_, while warnings pile up and let it
 * continue.
 */
#include "platform/backend/headless/Runner.h"

#include "platform/backend/headless/Game.h"
#include "platform/backend/headless/LogRecorder.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/services/ads/AdsSimulator.h"
#include "platform/store/PreferenceStore.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <set>

namespace platform::headless {

namespace {
// Null until a renderer installs one; a screenshot line then only warns.
ScreenshotHook g_screenshot = nullptr;

// Script words and game texts go into messages escaped and cut.
std::string shown(const std::string& s) { return printableText(s); }
std::string inQuotes(const std::string& s) { return "\"" + shown(s) + "\""; }

// %g drops trailing zeros, so 2.0 prints as 2 and 0.5 as 0.5.
std::string secondsText(double s) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", s);
    return buf;
}

const Schema* schemaNamed(const std::string& type) { return Registry::global().find(type); }

// The first schema of the chain that has the method wins. Null means that no schema in it does.
const MethodInfo* findMethod(const Schema& schema, const std::string& name) {
    for (const Schema* k : schema.chain())
        if (const MethodInfo* m = k->findMethod(name)) return m;
    return nullptr;
}

std::vector<std::string> methodNames(const Schema& schema) {
    std::vector<std::string> out;
    for (const Schema* k : schema.chain())
        for (auto& m : k->methods) out.push_back(m.name);
    return out;
}

std::string unknownType(const std::string& type) {
    return "no component type '" + type + "'" + nearText(type, Registry::global().componentNames());
}

// Inspected floats went through float: shown at its precision, 5.4 rather than 5.400000095367432.
nlohmann::json tidy(const nlohmann::json& v) {
    // Seven significant digits are printed and read back, which removes the noise digits of a
    // float widened to double. Integers are not floats to the JSON library and pass through
    // unchanged.
    if (v.is_number_float()) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.7g", v.get<double>());
        return std::strtod(buf, nullptr);
    }
    if (!v.is_structured()) return v;
    // Works on a copy and recurses into arrays and records, so the caller's value keeps its full
    // precision for comparing. Only the text shown is rounded.
    nlohmann::json out = v;
    for (auto& [k, x] : out.items()) x = tidy(x);
    return out;
}

// Game text may hold broken UTF-8, on which dump() throws by default; the replace handler
// substitutes those bytes so that a failure message can still be made.
std::string describe(const nlohmann::json& v) {
    return shown(tidy(v).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Accepts a word only if the whole of it is a finite number: `12px` stops early, and `inf` and
// `nan` parse but are refused at the end.
bool toNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    // from_chars does not accept a leading plus sign, so it is stepped over.
    const char* b = s.data() + (s[0] == '+');
    auto [end, ec] = std::from_chars(b, s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// "1,2" and "1,2,3": a vector as scripts write it.
bool parseVector(const std::string& word, glm::vec3& out) {
    std::vector<double> parts;
    size_t start = 0;
    while (true) {
        // Cuts at each comma and parses the piece between. An empty piece, as in `1,,2` or `1,`,
        // is not a number and refuses the whole word.
        size_t comma = word.find(',', start);
        double v = 0;
        if (!toNumber(word.substr(start, comma == std::string::npos ? std::string::npos : comma - start), v))
            return false;
        parts.push_back(v);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // A single number is no vector, and neither are four. With two parts z becomes 0, so a caller
    // that must tell `1,2` from `1,2,0` has to look at the word itself.
    if (parts.size() < 2 || parts.size() > 3) return false;
    out = glm::vec3(static_cast<float>(parts[0]), static_cast<float>(parts[1]),
                    parts.size() == 3 ? static_cast<float>(parts[2]) : 0.f);
    return true;
}

// A component on the object whose type is one of `types`.
Component* componentOf(SceneObject& o, std::initializer_list<const char*> types) {
    // Component order on the object decides, not the order of `types`: the first living component
    // that matches any of the names is returned.
    for (auto& c : o.components())
        if (!c->isDestroying())
            for (const char* t : types)
                if (isOfType(*c, t)) return c.get();
    return nullptr;
}

// Why an object is not active in the hierarchy.
std::string inactiveReason(SceneObject& o) {
    // Checks the object first and then its parents from the nearest up, so the message names the
    // closest switch that is off. If all flags are on, the scene is left as the explanation.
    if (!o.activeSelf()) return "its own active flag is off";
    for (Transform* p = o.transform().parent(); p; p = p->parent())
        if (!p->gameObject().activeSelf()) return "its parent '" + p->gameObject().path() + "' is inactive";
    return "its scene is not running yet";
}
}  // namespace

void setScreenshotHook(ScreenshotHook hook) { g_screenshot = hook; }
ScreenshotHook screenshotHook() { return g_screenshot; }

bool parseMethodArg(ArgKind kind, const std::string& word, bool quotedWord, bool present, MethodArg& out,
                    std::string& error) {
    // Cleared first, so a refused word does not leave an old value behind; for a method without a
    // parameter this empty state is also the result.
    out = std::monostate{};
    if (kind == ArgKind::None) {
        if (present) error = "takes no argument, got '" + shown(word) + "'";
        return !present;
    }
    if (!present) {
        error = std::string("takes ") + (kind == ArgKind::Int ? "an " : "a ") + argKindName(kind) + " argument";
        return false;
    }
    // Returns whether the whole text is an int, and its value. `3.0` stops at the dot and
    // `99999999999` is out of range, so both are refused rather than cut or wrapped.
    auto whole = [&](const std::string& s) {
        const char* b = s.data() + (!s.empty() && s[0] == '+');
        int v = 0;
        auto [end, ec] = std::from_chars(b, s.data() + s.size(), v);
        return std::pair{ec == std::errc() && end == s.data() + s.size() && !s.empty(), v};
    };
    switch (kind) {
        case ArgKind::Int: {
            auto [ok, v] = whole(word);
            // Quoting marks a word as text, so `"3"` is refused here even though it would parse.
            // Float, bool and vector follow the same rule.
            if (quotedWord || !ok) {
                error = "takes an int argument, got '" + shown(word) + "'";
                return false;
            }
            out = v;
            return true;
        }
        case ArgKind::Float: {
            const char* b = word.data() + (!word.empty() && word[0] == '+');
            // Parsed as double so that out-of-range and non-finite input can be detected, and
            // narrowed to float only once accepted.
            double v = 0;
            auto [end, ec] = std::from_chars(b, word.data() + word.size(), v);
            if (quotedWord || word.empty() || ec != std::errc() || end != word.data() + word.size() ||
                !std::isfinite(v)) {
                error = "takes a float argument, got '" + shown(word) + "'";
                return false;
            }
            out = static_cast<float>(v);
            return true;
        }
        case ArgKind::Bool:
            if (quotedWord || (word != "true" && word != "false")) {
                error = "takes a bool argument (true or false), got '" + shown(word) + "'";
                return false;
            }
            out = word == "true";
            return true;
        case ArgKind::String:
            // Taken as written, quoted or not, so `3` and `true` are valid strings when the method
            // asks for one.
            out = word;
            return true;
        case ArgKind::Vector: {
            glm::vec3 v;
            if (quotedWord || !parseVector(word, v)) {
                error = "takes a vector argument (X,Y or X,Y,Z), got '" + shown(word) + "'";
                return false;
            }
            out = v;
            return true;
        }
        case ArgKind::None:
            break;
    }
    return false;
}

bool parseCallArgs(const MethodInfo& m, const std::vector<Word>& words, MethodArgs& out, std::string& error) {
    out.clear();
    // With at most one parameter and one word, parseMethodArg() judges both a missing and a
    // surplus argument, and its messages name the expected kind. The count check below handles the
    // cases with several.
    if (m.params.size() <= 1 && words.size() <= 1) {
        MethodArg one;
        bool present = !words.empty();
        if (!parseMethodArg(m.arg(), present ? words[0].text : std::string(), present && words[0].quoted, present, one,
                            error))
            return false;
        // Nothing is pushed for a method without a parameter, so `out` ends with as many entries
        // as the method has parameters.
        if (present && m.params.size() == 1) out.push_back(std::move(one));
        return true;
    }
    // Counts are compared before any word is parsed: two parameters and one word give "takes 2
    // arguments", the signature and "got 1", rather than a complaint about a single word.
    if (words.size() != m.params.size()) {
        error = m.params.empty()
                    ? "takes no argument, got " + std::to_string(words.size())
                    : "takes " + std::to_string(m.params.size()) + " argument" + (m.params.size() == 1 ? "" : "s") +
                          " " + m.signature() + ", got " + std::to_string(words.size());
        return false;
    }
    for (size_t i = 0; i < words.size(); ++i) {
        MethodArg a;
        std::string why;
        if (!parseMethodArg(m.params[i], words[i].text, words[i].quoted, true, a, why)) {
            // Positions count from 1 in messages, so the second word of a call is argument 2.
            error = "argument " + std::to_string(i + 1) + " " + why;
            return false;
        }
        out.push_back(std::move(a));
    }
    return true;
}

// Gives an unquoted word its natural type by trying vector, then JSON, then plain text. `1,2`
// becomes [1,2], `true` a bool, `3.5` a number, and `Idle`, which is not JSON, stays a string. A
// quoted word skips all this, so `"3"` is text.
nlohmann::json scriptValue(const std::string& text, bool quotedText) {
    if (quotedText) return text;
    glm::vec3 vec;
    // An array literal such as `[1,2]` also has a comma, but `[1` is no number, so it fails as a
    // vector and is read as JSON below.
    if (text.find(',') != std::string::npos && text.find(' ') == std::string::npos && parseVector(text, vec)) {
        nlohmann::json arr = nlohmann::json::array({vec.x, vec.y});
        // z is kept only when it was written. The shorter array is what lets valuesMatch() and
        // valuesNear() compare just x and y.
        if (std::count(text.begin(), text.end(), ',') == 2) arr.push_back(vec.z);
        return arr;
    }
    // The false argument turns parse errors into a discarded value instead of an exception.
    nlohmann::json v = nlohmann::json::parse(text, nullptr, false);
    if (v.is_discarded()) return text;
    return v;
}

bool valuesMatch(const nlohmann::json& actual, const nlohmann::json& expected) {
    if (actual.is_number() && expected.is_number()) {
        // The bound has a fixed and a relative part. Near zero 1e-5 dominates; at 1000 the bound
        // is about 0.00101, since the gaps between floats grow with their size.
        double a = actual.get<double>(), e = expected.get<double>();
        // Inspected floats went through float: allow for its precision, no more.
        return std::fabs(a - e) <= 1e-5 + 1e-6 * std::max(std::fabs(a), std::fabs(e));
    }
    if (actual.is_array() && expected.is_array()) {
        // X,Y checks a position's x and y, whatever its z.
        bool planar = actual.size() == 3 && expected.size() == 2 && expected[0].is_number();
        if (actual.size() != expected.size() && !planar) return false;
        for (size_t i = 0; i < expected.size(); ++i)
            if (!valuesMatch(actual[i], expected[i])) return false;
        return true;
    }
    if (actual.is_object() && expected.is_object()) {
        // Equal sizes plus each expected key being present leave no room for extra fields in the
        // actual record.
        if (actual.size() != expected.size()) return false;
        for (auto& [k, v] : expected.items())
            if (!actual.contains(k) || !valuesMatch(actual[k], v)) return false;
        return true;
    }
    // Reached by strings, bools, nulls and mixed kinds, which must be equal outright: the text "1"
    // does not match the number 1.
    return actual == expected;
}

bool inRange(const nlohmann::json& actual, double low, double high) {
    // Both ends belong to the range. NaN fails both comparisons and is therefore out of it.
    if (actual.is_number()) return actual.get<double>() >= low && actual.get<double>() <= high;
    // A vector is in range when each of its numbers is.
    if (!actual.is_array() || actual.empty()) return false;
    // Elements must be numbers themselves, so an array of vectors is not in range even if its
    // numbers are.
    return std::all_of(actual.begin(), actual.end(),
                       [&](const nlohmann::json& v) { return v.is_number() && inRange(v, low, high); });
}

bool valuesNear(const nlohmann::json& actual, const nlohmann::json& expected, double tolerance) {
    if (actual.is_number() && expected.is_number())
        return std::fabs(actual.get<double>() - expected.get<double>()) <= tolerance;
    if (actual.is_array() && expected.is_array()) {
        // X,Y checks a position's x and y, whatever its z.
        bool planar = actual.size() == 3 && expected.size() == 2;
        if (actual.size() != expected.size() && !planar) return false;
        for (size_t i = 0; i < expected.size(); ++i)
            if (!valuesNear(actual[i], expected[i], tolerance)) return false;
        return true;
    }
    return false;
}

Runner::Runner(Engine& engine) : engine_(engine) {}

namespace {
// The checks of one line that need only the registry; `remembered` holds the names of the
// remember lines before it.
std::string checkLine(const Command& c, std::set<std::string>& remembered) {
    // Arguments are parsed here just for their errors and thrown away; callMethod() parses them
    // again when the line runs. This way a mistyped call fails before the game starts and not
    // minutes into a script.
    if (c.op == Op::Call) {
        const Schema* s = schemaNamed(c.word);
        if (!s) return "call: " + unknownType(c.word);
        const MethodInfo* m = findMethod(*s, c.word2);
        if (!m)
            return "call: " + c.word + " has no method '" + shown(c.word2) + "'" + nearText(c.word2, methodNames(*s));
        MethodArgs args;
        std::string why;
        if (!parseCallArgs(*m, c.args, args, why)) return "call: " + c.word + "." + c.word2 + " " + why;
    } else if ((c.op == Op::Expect && c.expect == ExpectForm::Value) || c.op == Op::Remember) {
        const char* line = c.op == Op::Remember ? "remember: " : "expect value: ";
        std::string why;
        if (!checkMember(c.member, why)) return line + why;
        // Entered in line order, so a comparison sees only names remembered on earlier lines and a
        // use before its `remember` is refused.
        if (c.op == Op::Remember) remembered.insert(c.arg);
        if (c.op == Op::Expect && c.compare == Compare::Remembered && !remembered.count(c.arg))
            return std::string(line) + "$" + c.arg + " is not remembered: write `remember " + c.arg +
                   " Type.member` on a line before";
        if (c.op == Op::Expect && c.compare == Compare::Near && !c.arg.empty() && c.arg[0] == '$' &&
            !remembered.count(c.arg.substr(1)))
            return std::string(line) + shown(c.arg) + " is not remembered: write `remember " + shown(c.arg.substr(1)) +
                   " Type.member` on a line before";
    } else if (c.op == Op::WaitUntil && c.condition) {
        // The inner condition obeys the same rules as an `expect` line, and its message gets the
        // outer words in front.
        std::string why = checkLine(*c.condition, remembered);
        if (!why.empty()) return "wait until " + why;
    }
    return {};
}
}  // namespace

// Stops at the first bad line. The names seen so far are carried from line to line, so the
// commands must be visited in script order.
bool Runner::check(const Script& script, ScriptError& error) const {
    std::set<std::string> remembered;
    for (const Command& c : script.commands()) {
        std::string why = checkLine(c, remembered);
        if (!why.empty()) {
            error = ScriptError{script.file(), c.line, std::move(why)};
            return false;
        }
    }
    return true;
}

// Clears what the previous run left before anything can fail, so counts, warnings and remembered
// values belong to this script alone. The script is kept by pointer and must outlive the calls
// that report errors about it.
bool Runner::run(const Script& script) {
    script_ = &script;
    expectsPassed_ = 0;
    framesRun_ = 0;
    warnings_.clear();
    remembered_.clear();
    quitNoted_ = false;
    started_ = false;
    fingerDown_ = false;
    // The result is unused: asking for the recorder now has it in place before the game starts, so
    // `log` conditions can see lines from the first scene's start.
    engine_.get<LogRecorder>();
    if (!check(script, error_)) return false;
    const auto& cmds = script.commands();
    // Stays at the command count when no line runs frames, which makes the whole script count as
    // lying before the first frame.
    size_t firstFrameLine = cmds.size();
    for (size_t i = 0; i < cmds.size(); ++i)
        if (cmds[i].runsFrames()) {
            firstFrameLine = i;
            break;
        }
    // Leading setup lines are pulled ahead of the start, past other lines between them. With setup
    // at 0 and 2, an `expect` at 1 and the first `wait` at 3, the order is 0, 2, start, 1, 3.
    for (size_t i = 0; i < firstFrameLine; ++i)
        if (cmds[i].isSetup() && !exec(cmds[i])) return false;
    started_ = true;
    if (start_) start_(engine_);
    for (size_t i = 0; i < cmds.size(); ++i) {
        // These already ran before the start; without the skip they would take effect twice. A
        // setup line after the first frame line is not skipped and runs in its place.
        if (i < firstFrameLine && cmds[i].isSetup()) continue;
        if (!exec(cmds[i])) return false;
    }
    return true;
}

// Returns false so that a handler can report and leave in one statement. A script pointer that is
// not set gives an empty file name.
bool Runner::fail(const Command& c, std::string message) {
    error_ = ScriptError{script_ ? script_->file() : std::string(), c.line, std::move(message)};
    return false;
}

// Formatted at once with file and line, so the stored text needs neither the command nor the
// script later. The run goes on.
void Runner::warn(const Command& c, const std::string& message) {
    warnings_.push_back(ScriptError{script_ ? script_->file() : std::string(), c.line, "warning: " + message}.text());
}

// A stopped engine is not stepped and the frame not counted, so framesRun_ reflects frames that
// really ran.
void Runner::frame() {
    if (engine_.stopped()) return;
    engine_.step();
    ++framesRun_;
}

void Runner::frames(int64_t n) {
    for (int64_t i = 0; i < n && !engine_.stopped(); ++i) frame();
}

// Rounds up so that a wait is not shorter than asked: at 0.02 s a frame, 0.11 s is 5.5 and becomes
// 6. The small subtraction absorbs division noise, so 0.1 s stays 5 even if the quotient lands
// just above it.
int64_t Runner::framesFor(double seconds) const {
    double ft = engine_.config().frameTime;
    // Written as negated comparisons so that NaN also ends up here and gives no frames.
    if (!(seconds > 0) || !(ft > 0)) return 0;
    double n = std::ceil(seconds / ft - 1e-6);
    // Beyond any bound a line may ask for; boundedFrames() refuses these with a message.
    if (!(n < static_cast<double>(kMaxScriptFrames) * 2)) return kMaxScriptFrames * 2;
    // A hair under a whole count of frames is that count, not one more.
    return static_cast<int64_t>(n);
}

// Exactly the limit is still accepted. Call this rather than framesFor() for a time taken from a
// script, since framesFor() caps silently and a capped count must not be played.
bool Runner::boundedFrames(const Command& c, double seconds, int64_t& out) {
    out = framesFor(seconds);
    if (out <= kMaxScriptFrames) return true;
    return fail(c, secondsText(seconds) + " s is more than 100000000 frames at this frame time");
}

bool Runner::exec(const Command& c) {
    // Warns once per run, at the first line that would need frames. Later lines still execute, so
    // checks on the final state remain possible after the game has quit.
    if (c.runsFrames() && engine_.stopped() && !quitNoted_) {
        quitNoted_ = true;
        warn(c, "the game quit at frame " + std::to_string(engine_.frame()) + "; lines from here on run no frames");
    }
    switch (c.op) {
        case Op::Wait: {
            int64_t n = 0;
            if (!boundedFrames(c, c.seconds, n)) return false;
            frames(n);
            return true;
        }
        case Op::Frames:
            frames(c.count);
            return true;
        case Op::WaitUntil:
            return waitUntil(c);
        case Op::Quit:
            if (!engine_.stopped()) {
                engine_.requestQuit();
                // One frame follows the request so that the engine gets a step with it pending
                // before the next line looks at the state. When the engine has already stopped,
                // neither is needed.
                frame();
            }
            return true;
        case Op::Network: {
            Reachability r = Reachability::ReachableViaLocalAreaNetwork;
            reachabilityFromName(c.word, r);
            engine_.get<Device>().setReachability(r);
            return true;
        }
        case Op::Pref:
            engine_.get<PreferenceStore>().setInt(c.word, static_cast<int>(c.count));
            return true;
        case Op::Screen:
            // The order of lines alone does not prevent a late `screen`, because setup lines after
            // the first frame line also come through here. started_ tells the two cases apart.
            if (started_) return fail(c, "screen: a setup line; write it before the first line that runs frames");
            engine_.config().screenWidth = c.screenWidth;
            engine_.config().screenHeight = c.screenHeight;
            return true;
        case Op::Clock:
            engine_.get<Device>().setWallClock(c.clockSeconds);
            return true;
        case Op::Call:
            return callMethod(c);
        case Op::Remember:
            return remember(c);
        case Op::Expect:
            if (!expect(c)) return false;
            // Counts `expect` lines only; the condition inside a `wait until` is evaluated without
            // passing here.
            ++expectsPassed_;
            return true;
        case Op::Screenshot: {
            ScreenshotHook hook = g_screenshot;
            if (!hook) {
                // A build without a renderer can still play a script that takes pictures, so a
                // missing hook is not a failure. A hook that is there and fails does end the run.
                warn(c, "screenshot needs the SDL renderer, not built");
                return true;
            }
            std::string why;
            if (!hook(engine_, c.word, why)) return fail(c, "screenshot " + shown(c.word) + ": " + shown(why));
            return true;
        }
        case Op::Ads:
        case Op::AdsLatency:
            return adsLine(c);
        default:
            return pointerLine(c);
    }
}

bool Runner::adsLine(const Command& c) {
    auto& ads = engine_.get<ads::AdsSimulator>();
    if (c.op == Op::AdsLatency) {
        ads.setLatency(c.seconds);
        return true;
    }
    std::string why;
    if (!ads.configure(c.word, c.word2, why)) return fail(c, "ads: " + why);
    return true;
}

// Settles the component to call in one of three ways: on the chosen object, on the first live
// instance, or none for a static method. A target written in the script wins even if the method is
// static.
bool Runner::callMethod(const Command& c) {
    const Schema* s = schemaNamed(c.word);
    const MethodInfo* m = s ? findMethod(*s, c.word2) : nullptr;
    const std::string call = c.word + "." + c.word2;
    if (!m) return fail(c, "call: " + call + " is not registered");
    MethodArgs args;
    std::string why;
    if (!parseCallArgs(*m, c.args, args, why)) return fail(c, "call: " + call + " " + why);
    Component* target = nullptr;
    if (c.hasTarget) {
        // A chosen object's component is called whether or not the object is active, as a
        // bound control's call is.
        Resolved r = resolve(engine_, c.target);
        if (!r.object) return fail(c, "call: " + r.error);
        // The object was found, but it may not carry the component; memberOwner() supplies the
        // reason in that case.
        target = memberOwner(engine_, r.object, c.word, why);
        if (!target) return fail(c, "call: " + call + ": " + why);
    } else if (!m->isStatic) {
        target = firstLive(engine_, c.word);
        if (!target) return fail(c, "call: " + call + ": " + whyNoLive(engine_, c.word));
    }
    // Recorded before the call, so that in the transcript the cause comes ahead of the events the
    // method itself records.
    engine_.transcript().record("call", {{"target", target ? nlohmann::json(target->gameObject().path()) : nullptr},
                                         {"method", call},
                                         {"args", writeMethodArgs(args)}});
    if (!target) {
        m->call(nullptr, args);
        return true;
    }
    // The target's own schema may override the method of the type named.
    if (!Registry::global().call(*target, c.word2, args)) m->call(target, args);
    return true;
}

// Without a target the object stays null, which readMember() takes as a static member or the first
// live component of the type.
std::optional<nlohmann::json> Runner::readValue(const Command& c, std::string& error) {
    SceneObject* object = nullptr;
    if (c.hasTarget) {
        Resolved r = resolve(engine_, c.target);
        if (!r.object) {
            error = "no such object: " + r.error;
            return std::nullopt;
        }
        object = r.object;
    }
    return readMember(engine_, object, c.member, error);
}

bool Runner::remember(const Command& c) {
    std::string why;
    auto value = readValue(c, why);
    if (!value) return fail(c, "remember " + c.arg + ": " + shown(why));
    // Stores the value as it is now, detached from the component, so a later comparison shows how
    // far the member has moved. Remembering the same name again replaces it.
    remembered_[c.arg] = std::move(*value);
    return true;
}

bool Runner::expect(const Command& c) {
    Outcome o = evaluate(c);
    if (o.holds) return true;
    return fail(c, "expected " + o.want + ", got " + o.got);
}

// Tests before the first frame and again after each one: a condition that already holds costs no
// frames, and a limit of 3 allows four tests. The wait ends early once the engine stops, since
// nothing could change any more.
bool Runner::waitUntil(const Command& c) {
    int64_t limit = 0;
    if (!boundedFrames(c, c.seconds, limit)) return false;
    Outcome o;
    {
        // These two live only as long as the polling. The scope must close before the final
        // evaluation, whose text is shown to the reader and should carry its hints.
        QuietHints quiet;
        SceneOrderCache order(engine_);
        o = evaluate(*c.condition);
        for (int64_t i = 0; !o.holds && i < limit && !engine_.stopped(); ++i) {
            frame();
            o = evaluate(*c.condition);
        }
    }
    if (o.holds) return true;
    // Evaluated once more outside the scope just for the message. The polled outcomes are thrown
    // away, so the cost of building hints is paid once and not on each frame.
    o = evaluate(*c.condition);
    if (engine_.stopped())
        return fail(c, "the game quit at frame " + std::to_string(engine_.frame()) + " while waiting for " + o.want +
                           ", last seen " + o.got);
    return fail(c, "waited " + secondsText(c.seconds) + " s for " + o.want + ", last seen " + o.got);
}

// Runs the test of one condition without changing the game and words both sides of it. `want` is
// filled even on success, while `got` is left empty then; waitUntil() calls this on each frame, so
// added work here multiplies.
Runner::Outcome Runner::evaluate(const Command& c) {
    auto expected = [&](const std::string& what, const std::string& got) { return Outcome{false, what, got}; };
    const std::string sel = "'" + shown(c.target.text) + "'";
    SceneObject* o = nullptr;
    std::string missing;
    // Resolves afresh at each evaluation, because an object can appear, vanish or be replaced
    // between two frames of a wait. On failure it leaves the reason in `missing`.
    auto object = [&]() {
        Resolved r = resolve(engine_, c.target);
        o = r.object;
        if (!o) missing = "no such object: " + shown(r.error);
        return o != nullptr;
    };
    switch (c.expect) {
        case ExpectForm::Scene: {
            std::vector<std::string> names;
            bool found = false;
            for (Scene* s : engine_.loadedScenes()) {
                names.push_back(s->name());
                // Being in the loaded list is not enough; the engine must also find the scene by
                // name. The loop goes on after a hit because the names are collected for the
                // message.
                if (s->name() == c.word && engine_.sceneByName(c.word)) found = true;
            }
            std::string what = "scene '" + shown(c.word) + "'";
            if (found) return {true, what, {}};
            std::string got = "'" + shown(engine_.activeSceneName()) + "'";
            std::string others;
            for (auto& n : names)
                if (n != engine_.activeSceneName()) others += (others.empty() ? "" : ", ") + ("'" + shown(n) + "'");
            if (!others.empty()) got += " (also loaded: " + others + ")";
            return expected(what, got);
        }
        case ExpectForm::Active: {
            std::string what = sel + " to be active";
            // A missing object fails `active` and, below, `inactive` alike: inactive means present
            // but switched off. `absent` is the condition for an object that is gone.
            if (!object()) return expected(what, missing);
            if (o->activeInHierarchy()) return {true, what, {}};
            return expected(what, "inactive (" + shown(inactiveReason(*o)) + ")");
        }
        case ExpectForm::Inactive: {
            std::string what = sel + " to be inactive";
            if (!object()) return expected(what, missing);
            if (!o->activeInHierarchy()) return {true, what, {}};
            return expected(what, "active ('" + shown(o->path()) + "')");
        }
        case ExpectForm::Interactable:
        case ExpectForm::NotInteractable: {
            bool want = c.expect == ExpectForm::Interactable;
            std::string what = sel + (want ? " to be interactable" : " to be not interactable");
            if (!object()) return expected(what, missing);
            Component* button = componentOf(*o, {"Button", "ToolkitButton"});
            if (!button) return expected(what, "no Button or ToolkitButton on '" + shown(o->path()) + "'");
            const InspectInfo* flag = Registry::global().inspect(*button, "interactable");
            // A button without such a member counts as interactable, and so does one whose value
            // is not a bool; only an explicit false turns it off.
            nlohmann::json flagValue = flag ? flag->read(button) : nlohmann::json(true);
            bool interactable = !flagValue.is_boolean() || flagValue.get<bool>();
            // Both the flag and the component's own enabled state must be on. A disabled button
            // with interactable set to true therefore satisfies the negative form.
            bool is = interactable && button->enabled();
            if (is == want) return {true, what, {}};
            std::string why = !interactable        ? "interactable is false"
                              : !button->enabled() ? "the " + button->typeName() + " is disabled"
                                                   : "interactable and enabled";
            return expected(what, (is ? "interactable (" : "not interactable (") + why + ")");
        }
        case ExpectForm::Text:
        case ExpectForm::TextMatches: {
            bool regex = c.expect == ExpectForm::TextMatches;
            std::string what = (regex ? "text matching " : "text ") + inQuotes(c.arg) + " on " + sel;
            if (!object()) return expected(what, missing);
            Component* text = componentOf(*o, {"Text"});
            const InspectInfo* field = text ? Registry::global().inspect(*text, "text") : nullptr;
            if (!field) return expected(what, "no Text component on '" + shown(o->path()) + "'");
            nlohmann::json got = field->read(text);
            // A value that is not a string is compared by its JSON text.
            std::string s = got.is_string() ? got.get<std::string>() : got.dump();
            if (!regex && s == c.arg) return {true, what, {}};
            if (regex) {
                // The pattern was checked when the script was read; the text is the game's.
                std::regex re(c.arg, std::regex::ECMAScript);
                // regex_match needs the whole text to fit, so `Level` does not match "Level 3" but
                // `Level .*` does. Texts above 100000 bytes count as not matching, because the
                // cost of std::regex can climb steeply with length.
                if (s.size() <= 100000 && std::regex_match(s, re)) return {true, what, {}};
            }
            return expected(what, inQuotes(s));
        }
        case ExpectForm::Pref: {
            int got = engine_.get<PreferenceStore>().getInt(c.word);
            std::string what = "pref " + shown(c.word) + " = " + std::to_string(c.count);
            if (got == c.count) return {true, what, {}};
            return expected(what, std::to_string(got));
        }
        case ExpectForm::Value: {
            std::string what = c.member.text + (c.hasTarget ? " of " + sel : "");
            // The wanted side is worded before the member is read, so that a failed read can still
            // say what was expected.
            nlohmann::json want;
            switch (c.compare) {
                case Compare::Exact:
                    want = scriptValue(c.arg, c.argQuoted);
                    what += " = " + describe(want);
                    break;
                case Compare::Near:
                    // The leading $ is cut off to get the name. check() has required an earlier
                    // `remember` line for it, so the map look-up finds a stored value instead of
                    // creating a null one.
                    want = !c.argQuoted && !c.arg.empty() && c.arg[0] == '$' ? remembered_[c.arg.substr(1)]
                                                                             : scriptValue(c.arg, c.argQuoted);
                    what += " ~ " + describe(want) + " (within " + secondsText(c.tolerance) + ")";
                    break;
                case Compare::Range:
                    what += " in " + secondsText(c.low) + ".." + secondsText(c.high);
                    break;
                case Compare::Remembered:
                    want = remembered_[c.arg];
                    what += " = $" + c.arg + " (" + describe(want) + ")";
                    break;
            }
            std::string why;
            std::optional<nlohmann::json> got = readValue(c, why);
            // A failed read makes the condition false rather than ending the script, so `wait
            // until` can wait for a component that does not exist yet.
            if (!got) return expected(what, shown(why));
            bool holds = false;
            switch (c.compare) {
                case Compare::Exact:
                case Compare::Remembered:
                    // A remembered value is compared like a literal, with the same small allowance
                    // for float precision.
                    holds = valuesMatch(*got, want);
                    break;
                case Compare::Near:
                    holds = valuesNear(*got, want, c.tolerance);
                    break;
                case Compare::Range:
                    holds = inRange(*got, c.low, c.high);
                    break;
            }
            if (holds) return {true, what, {}};
            return expected(what, describe(*got));
        }
        case ExpectForm::Absent:
        case ExpectForm::Count: {
            std::string why;
            std::vector<SceneObject*> found = resolveAll(engine_, c.target, why);
            std::string what = c.expect == ExpectForm::Absent ? sel + " to be absent"
                                                              : std::to_string(c.count) + " object(s) matching " + sel;
            // A selector that could not be resolved properly also finds nothing, so this comes
            // before the count; otherwise `absent` would pass on a mistake in the selector.
            if (!why.empty()) return expected(what, shown(why));
            // Absent is simply a count of zero, which lets both forms share the comparison and the
            // listing.
            size_t want = c.expect == ExpectForm::Absent ? 0 : static_cast<size_t>(c.count);
            if (found.size() == want) return {true, what, {}};
            std::string got = std::to_string(found.size());
            if (!found.empty()) {
                got += " (";
                // Lists at most eight paths to keep the message readable: ten matches give the
                // number 10, eight paths and an ellipsis.
                for (size_t i = 0; i < found.size() && i < 8; ++i)
                    got += (i ? ", '" : "'") + shown(found[i]->path()) + "'";
                got += found.size() > 8 ? ", ...)" : ")";
            }
            return expected(what, got);
        }
        case ExpectForm::Log: {
            std::string what = "log line " + inQuotes(c.arg);
            LogRecorder& log = engine_.get<LogRecorder>();
            // The whole line must be equal, not just contain the text. Lines from any earlier
            // point of the run count, so this cannot show that a line was written again.
            if (log.contains(c.arg)) return {true, what, {}};
            // Searching for near matches copies all distinct lines and compares each one, too much
            // to repeat on each frame of a wait, so it is left out while hints are off.
            if (!hintsWanted()) return expected(what, "no such line");
            std::vector<std::string> texts;
            for (auto& l : log.lines()) texts.push_back(l.text);
            std::vector<std::string> near = nearMatches(c.arg, texts);
            std::string got = "no such line";
            if (!near.empty()) {
                got += " (near: ";
                for (size_t i = 0; i < near.size(); ++i) got += (i ? ", " : "") + inQuotes(near[i]);
                got += ")";
            }
            return expected(what, got);
        }
    }
    return {};
}

}  // namespace platform::headless
