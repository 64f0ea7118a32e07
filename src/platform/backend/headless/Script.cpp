#include "platform/backend/headless/Script.h"

#include "platform/services/ads/AdsSimulator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace platform::headless {

std::string ScriptError::text() const { return file + ":" + std::to_string(line) + ": " + message; }

bool Command::runsFrames() const {
    switch (op) {
        case Op::Wait:
        case Op::Frames:
        case Op::Tap:
        case Op::Press:
        case Op::PressAt:
        case Op::Move:
        case Op::Release:
        case Op::Drag:
        case Op::Pinch:
        case Op::Pan:
        case Op::Back:
        case Op::Quit:
            return true;
        default:
            return false;
    }
}

bool Command::isSetup() const { return op == Op::Pref || op == Op::Network || op == Op::Ads || op == Op::AdsLatency; }

const std::vector<std::string>& adFormats() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (ads::AdFormat f : ads::kAllFormats) out.emplace_back(ads::formatName(f));
        return out;
    }();
    return names;
}

std::vector<std::string> adOutcomes(std::string_view format) {
    std::vector<std::string> out;
    auto f = ads::formatFromName(format);
    if (!f) return out;
    for (ads::AdOutcome o : {ads::AdOutcome::Fill, ads::AdOutcome::NoFill, ads::AdOutcome::FailShow,
                             ads::AdOutcome::Watch, ads::AdOutcome::CloseEarly})
        if (ads::outcomeAppliesTo(o, *f)) out.emplace_back(ads::outcomeName(o));
    return out;
}

namespace {

struct Token {
    std::string text;
    bool quoted = false;
};

// Thrown inside the parser only; parse() turns it into a ScriptError.
struct Bad {
    std::string message;
};

std::string join(const std::vector<std::string>& items, const char* sep = ", ") {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) out += (i ? sep : "") + items[i];
    return out;
}

// Splits a line into words and "quoted strings" (with \" \\ \n \t), dropping a # comment.
std::vector<Token> tokenize(std::string_view line) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // A comment starts a line, or is a '#' word of its own; "#Tag" is a selector.
        if (c == '#' && (out.empty() || i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t')) break;
        if (c == '"') {
            Token t;
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\\' && i < line.size()) {
                    char e = line[i++];
                    t.text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                    continue;
                }
                t.text += d;
            }
            if (!closed) throw Bad{"unterminated string: a closing '\"' is missing"};
            out.push_back(std::move(t));
            continue;
        }
        Token t;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') t.text += line[i++];
        out.push_back(std::move(t));
    }
    return out;
}

bool toDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    const char* begin = s.data();
    if (*begin == '+') ++begin;
    auto [end, ec] = std::from_chars(begin, s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

bool toInt(const std::string& s, int64_t& out) {
    if (s.empty()) return false;
    const char* begin = s.data();
    if (*begin == '+') ++begin;
    auto [end, ec] = std::from_chars(begin, s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// The words of one line after its command, read in order.
class Args {
public:
    Args(std::string cmd, std::vector<Token> args, std::string usage)
        : cmd_(std::move(cmd)), args_(std::move(args)), usage_(std::move(usage)) {}

    size_t left() const { return args_.size() - pos_; }
    const Token& peek() const { return args_[pos_]; }
    [[noreturn]] void bad(const std::string& problem) const {
        throw Bad{cmd_ + ": " + problem + " (usage: " + usage_ + ")"};
    }
    const Token& need(const char* what) {
        if (pos_ >= args_.size()) bad(std::string("missing ") + what);
        return args_[pos_++];
    }
    void end() const {
        if (pos_ >= args_.size()) return;
        const Token& t = args_[pos_];
        if (!t.quoted && t.text.front() == '#') bad("unexpected '" + t.text + "' (a comment needs a space after '#')");
        bad("unexpected '" + t.text + "'");
    }
    double number(const char* what) {
        const Token& t = need(what);
        double v = 0;
        if (t.quoted || !toDouble(t.text, v)) bad(std::string(what) + " '" + t.text + "' is not a number");
        return v;
    }
    double seconds(const char* what = "SECONDS") {
        double v = number(what);
        if (v < 0) bad(std::string(what) + " must not be negative, got " + args_[pos_ - 1].text);
        return v;
    }
    int64_t whole(const char* what) {
        const Token& t = need(what);
        int64_t v = 0;
        if (t.quoted || !toInt(t.text, v)) bad(std::string(what) + " '" + t.text + "' is not a whole number");
        return v;
    }
    Selector selector(const char* what = "SEL") {
        const Token& t = need(what);
        Selector s;
        std::string error;
        if (!parseSelector(t.text, s, error)) bad("bad selector: " + error);
        return s;
    }
    // An optional trailing "in SECONDS".
    void duration(Command& c, double fallback) {
        c.seconds = fallback;
        if (left() == 0) return;
        if (peek().quoted || peek().text != "in") bad("unexpected '" + peek().text + "', expected 'in SECONDS'");
        ++pos_;
        c.seconds = seconds();
    }
    std::string oneOf(const char* what, const std::vector<std::string>& choices, const std::string& context = "") {
        const Token& t = need(what);
        if (std::find(choices.begin(), choices.end(), t.text) == choices.end())
            bad("'" + t.text + "' is not " + (context.empty() ? std::string("one of ") : context + " (one of: ") +
                join(choices) + (context.empty() ? "" : ")"));
        return t.text;
    }
    // The rest of the line as one value: a quoted string, or the words joined by spaces.
    void rest(Command& c, const char* what) {
        if (left() == 0) bad(std::string("missing ") + what);
        if (left() == 1 && peek().quoted) {
            c.arg = peek().text;
            c.argQuoted = true;
        } else {
            std::vector<std::string> words;
            while (left()) {
                if (peek().quoted) bad(std::string(what) + ": write a text value as one \"quoted string\"");
                words.push_back(args_[pos_++].text);
            }
            c.arg = join(words, " ");
        }
        pos_ = args_.size();
        c.hasArg = true;
    }

private:
    std::string cmd_;
    std::vector<Token> args_;
    size_t pos_ = 0;
    std::string usage_;
};

struct Syntax {
    const char* name;
    const char* usage;
};

const Syntax kCommands[] = {
    {"wait", "wait SECONDS"},
    {"frames", "frames N"},
    {"tap", "tap SEL"},
    {"press", "press SEL | press X Y"},
    {"move", "move X Y"},
    {"release", "release"},
    {"drag", "drag SEL to SEL [in SECONDS]"},
    {"pinch", "pinch SEL FROM_PX TO_PX [in SECONDS]"},
    {"pan", "pan DX DY [in SECONDS]"},
    {"back", "back"},
    {"network", "network none|mobile|wifi"},
    {"ads", "ads FORMAT OUTCOME | ads latency SECONDS"},
    {"call", "call Type.Method [ARG]"},
    {"pref", "pref KEY VALUE"},
    {"expect", "expect FORM ..."},
    {"screenshot", "screenshot FILE"},
    {"quit", "quit"},
};

const Syntax kExpects[] = {
    {"scene", "expect scene NAME"},
    {"active", "expect active SEL"},
    {"inactive", "expect inactive SEL"},
    {"interactable", "expect interactable SEL"},
    {"not-interactable", "expect not-interactable SEL"},
    {"text", "expect text SEL \"TEXT\""},
    {"pref", "expect pref KEY N"},
    {"value", "expect value Type.member VALUE"},
    {"log", "expect log \"TEXT\""},
};

// Gesture lengths when a line gives no "in SECONDS".
constexpr double kDefaultGesture = 0.5;

int32_t prefValue(Args& a, const char* what) {
    int64_t v = a.whole(what);
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        a.bad(std::string(what) + " " + std::to_string(v) + " does not fit an int");
    return static_cast<int32_t>(v);
}

void splitDotted(Args& a, const Token& t, Command& c, const char* shape) {
    size_t dot = t.text.find('.');
    if (t.quoted || dot == std::string::npos || dot == 0 || dot + 1 == t.text.size() ||
        t.text.find('.', dot + 1) != std::string::npos)
        a.bad("'" + t.text + "' is not " + shape);
    c.word = t.text.substr(0, dot);
    c.word2 = t.text.substr(dot + 1);
}

void parseExpect(std::vector<Token> args, Command& c) {
    c.op = Op::Expect;
    if (args.empty())
        throw Bad{"expect: missing FORM (forms: " + [] {
            std::vector<std::string> names;
            for (auto& s : kExpects) names.push_back(s.name);
            return join(names);
        }() + ")"};
    std::string form = args.front().text;
    const Syntax* syn = nullptr;
    std::vector<std::string> names;
    for (auto& s : kExpects) {
        names.push_back(s.name);
        if (form == s.name) syn = &s;
    }
    if (!syn || args.front().quoted) {
        std::string near = nearText(form, names);
        throw Bad{"expect: unknown form '" + form + "'" + (near.empty() ? " (forms: " + join(names) + ")" : near)};
    }
    args.erase(args.begin());
    Args a("expect " + form, std::move(args), syn->usage);
    if (form == "scene") {
        c.expect = ExpectForm::Scene;
        c.word = a.need("NAME").text;
    } else if (form == "active" || form == "inactive" || form == "interactable" || form == "not-interactable") {
        c.expect = form == "active"         ? ExpectForm::Active
                   : form == "inactive"     ? ExpectForm::Inactive
                   : form == "interactable" ? ExpectForm::Interactable
                                            : ExpectForm::NotInteractable;
        c.target = a.selector();
    } else if (form == "text") {
        c.expect = ExpectForm::Text;
        c.target = a.selector();
        const Token& t = a.need("TEXT");
        c.arg = t.text;
        c.hasArg = true;
        c.argQuoted = t.quoted;
    } else if (form == "pref") {
        c.expect = ExpectForm::Pref;
        c.word = a.need("KEY").text;
        c.count = prefValue(a, "N");
    } else if (form == "value") {
        c.expect = ExpectForm::Value;
        splitDotted(a, a.need("Type.member"), c, "Type.member");
        a.rest(c, "VALUE");
    } else {
        c.expect = ExpectForm::Log;
        const Token& t = a.need("TEXT");
        c.arg = t.text;
        c.hasArg = true;
        c.argQuoted = t.quoted;
    }
    a.end();
}

Command parseLine(std::vector<Token> tokens) {
    Command c;
    std::string cmd = tokens.front().text;
    tokens.erase(tokens.begin());
    if (cmd == "expect") {
        parseExpect(std::move(tokens), c);
        return c;
    }
    const Syntax* syn = nullptr;
    std::vector<std::string> names;
    for (auto& s : kCommands) {
        names.push_back(s.name);
        if (cmd == s.name) syn = &s;
    }
    if (!syn) {
        std::string near = nearText(cmd, names);
        throw Bad{"unknown command '" + cmd + "'" + (near.empty() ? " (commands: " + join(names) + ")" : near)};
    }
    Args a(cmd, std::move(tokens), syn->usage);
    if (cmd == "wait") {
        c.op = Op::Wait;
        c.seconds = a.seconds();
    } else if (cmd == "frames") {
        c.op = Op::Frames;
        c.count = a.whole("N");
        if (c.count < 0) a.bad("N must not be negative, got " + std::to_string(c.count));
    } else if (cmd == "tap") {
        c.op = Op::Tap;
        c.target = a.selector();
    } else if (cmd == "press") {
        double x = 0, y = 0;
        bool numeric = a.left() > 0 && !a.peek().quoted && toDouble(a.peek().text, x);
        if (numeric && a.left() == 1) a.bad("missing Y");
        if (numeric) {
            c.op = Op::PressAt;
            x = a.number("X");
            y = a.number("Y");
            c.point = {static_cast<float>(x), static_cast<float>(y)};
        } else {
            c.op = Op::Press;
            c.target = a.selector();
        }
    } else if (cmd == "move") {
        c.op = Op::Move;
        float x = static_cast<float>(a.number("X"));
        float y = static_cast<float>(a.number("Y"));
        c.point = {x, y};
    } else if (cmd == "release") {
        c.op = Op::Release;
    } else if (cmd == "drag") {
        c.op = Op::Drag;
        c.target = a.selector();
        const Token& kw = a.need("'to'");
        if (kw.quoted || kw.text != "to") a.bad("expected 'to' after the first selector, got '" + kw.text + "'");
        c.to = a.selector();
        a.duration(c, kDefaultGesture);
    } else if (cmd == "pinch") {
        c.op = Op::Pinch;
        c.target = a.selector();
        c.fromPx = static_cast<float>(a.number("FROM_PX"));
        c.toPx = static_cast<float>(a.number("TO_PX"));
        if (c.fromPx < 0 || c.toPx < 0) a.bad("finger distances must not be negative");
        a.duration(c, kDefaultGesture);
    } else if (cmd == "pan") {
        c.op = Op::Pan;
        float dx = static_cast<float>(a.number("DX"));
        float dy = static_cast<float>(a.number("DY"));
        c.point = {dx, dy};
        a.duration(c, kDefaultGesture);
    } else if (cmd == "back") {
        c.op = Op::Back;
    } else if (cmd == "network") {
        c.op = Op::Network;
        c.word = a.oneOf("none|mobile|wifi", {"none", "mobile", "wifi"});
    } else if (cmd == "ads") {
        if (a.left() && !a.peek().quoted && a.peek().text == "latency") {
            a.need("latency");
            c.op = Op::AdsLatency;
            c.seconds = a.seconds();
        } else {
            c.op = Op::Ads;
            c.word = a.oneOf("FORMAT", adFormats(), "an ad format");
            c.word2 = a.oneOf("OUTCOME", adOutcomes(c.word), "an outcome for " + c.word);
        }
    } else if (cmd == "call") {
        c.op = Op::Call;
        splitDotted(a, a.need("Type.Method"), c, "Type.Method");
        if (a.left()) {
            const Token& t = a.need("ARG");
            c.arg = t.text;
            c.argQuoted = t.quoted;
            c.hasArg = true;
        }
    } else if (cmd == "pref") {
        c.op = Op::Pref;
        c.word = a.need("KEY").text;
        c.count = prefValue(a, "VALUE");
    } else if (cmd == "screenshot") {
        c.op = Op::Screenshot;
        c.word = a.need("FILE").text;
    } else {
        c.op = Op::Quit;
    }
    a.end();
    return c;
}

}  // namespace

std::optional<Script> Script::parse(std::string_view text, std::string file, ScriptError& error) {
    Script script;
    script.file_ = std::move(file);
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        try {
            std::vector<Token> tokens = tokenize(line);
            if (tokens.empty()) continue;
            if (tokens.front().quoted) throw Bad{"a line starts with a command, not a quoted string"};
            Command c = parseLine(std::move(tokens));
            c.line = lineNo;
            script.commands_.push_back(std::move(c));
        } catch (const Bad& bad) {
            error = ScriptError{script.file_, lineNo, bad.message};
            return std::nullopt;
        }
    }
    return script;
}

std::optional<Script> Script::load(const std::string& path, ScriptError& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = ScriptError{path, 0, "cannot open the script file"};
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), path, error);
}

}  // namespace platform::headless
