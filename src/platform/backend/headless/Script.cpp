/*
 * Turns the text of a headless run's script into a list of Command values, and refuses the whole
 * script at the first line it cannot read. Control runs from load(), which reads a bounded regular
 * file, to parse(), which cuts it into lines; each line becomes tokens, and parseLine() reads
 * these through an Args cursor into one Command. Helpers report a mistake by throwing Bad, and
 * parse() adds the file and line number to make a ScriptError. The registered types must be in
 * place before any line is read, because some lines can only be split by looking a name up. The
 * rest converts between ISO times and Unix seconds and sorts commands into kinds.
 */
#include "platform/backend/headless/Script.h"

#include "platform/backend/headless/Game.h"
#include "platform/registry/schema/Schema.h"
#include "platform/services/ads/AdsSimulator.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <regex>

namespace platform::headless {

// Messages echo script words and game texts: the whole line is escaped so nothing in it can
// start a line of its own, and very long messages are cut.
std::string ScriptError::text() const {
    // File and message have separate limits, so a long path cannot crowd out the line number or
    // the message. The line is 0 when load() refused the file itself.
    return printableText(file, 1000) + ":" + std::to_string(line) + ": " + printableText(message, 4000);
}

namespace {
// Reads exactly n decimal digits from position at, with no sign or space allowed. A false result
// can leave a partial number in out, so callers must drop it. The callers here ask for at most 4
// digits, so the int cannot overflow.
bool digits(std::string_view s, size_t at, size_t n, int& out) {
    if (at + n > s.size()) return false;
    out = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, which puts the leap day at the end of the year: January and
    // February belong to the year before. 1970-01-01 becomes year 1969, day-of-year 306, and the
    // sum below ends as 719468 - 719468 = 0.
    y -= m <= 2;
    // Division in C++ rounds toward zero, so a negative year is shifted first to round down.
    // January of year 0 gives y = -1, era -1 and year-of-era 399 rather than a negative one.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // With March as month 0, (153 * month + 2) / 5 is the number of days before that month: 0 for
    // March, 31 for April, 61 for May.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 Gregorian years; 719468 is the number of days from
    // 0000-03-01 to 1970-01-01.
    return era * 146097 + doe - 719468;
}
}  // namespace

// Gives Unix seconds in UTC, and writes out only on success. The form is fixed by position, so
// fractions of a second and a missing zone are refused.
bool parseIsoTime(std::string_view s, int64_t& out) {
    // YYYY-MM-DDTHH:MM:SS then Z or +HH:MM / -HH:MM.
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    // The length test has to come first: it keeps the direct reads of s[4] to s[16] inside the
    // text.
    if (s.size() < 20 || !digits(s, 0, 4, y) || s[4] != '-' || !digits(s, 5, 2, mo) || s[7] != '-' ||
        !digits(s, 8, 2, d) || (s[10] != 'T' && s[10] != 't') || !digits(s, 11, 2, h) || s[13] != ':' ||
        !digits(s, 14, 2, mi) || s[16] != ':' || !digits(s, 17, 2, se))
        return false;
    // February is listed with 29 days, and the 29th is refused separately when the year is not a
    // leap year.
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2024 and 2000 are leap years; 1900 is not, since it divides by 100 but not by 400.
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // The month is checked before it is used as an index into kDays. A leap second written as :60
    // is refused.
    if (mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1] || (mo == 2 && d == 29 && !leap) || h > 23 || mi > 59 ||
        se > 59)
        return false;
    int64_t offset = 0;
    std::string_view zone = s.substr(19);
    if (zone == "Z" || zone == "z") {
        offset = 0;
    } else {
        int oh = 0, om = 0;
        // Six characters are required, so "+02:00" passes while "+0200" and "+02" do not. The size
        // is tested before zone[0] and zone[3] are read.
        if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || !digits(zone, 1, 2, oh) || zone[3] != ':' ||
            !digits(zone, 4, 2, om) || oh > 23 || om > 59)
            return false;
        // The offset is how far local time is ahead of UTC, so it is subtracted below:
        // 2026-01-01T02:00:00+02:00 has offset 7200 and gives the same second as
        // 2026-01-01T00:00:00Z.
        offset = (oh * 3600 + om * 60) * (zone[0] == '-' ? -1 : 1);
    }
    out = daysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + se - offset;
    return true;
}

// Writes Unix seconds as a UTC time in the form parseIsoTime() reads, as long as the year fits in
// four digits.
std::string isoTime(int64_t t) {
    // Rounds down for times before 1970, so that secs stays within 0 to 86399. For t = -1 this
    // gives day -1 and second 86399, printed as 1969-12-31T23:59:59Z.
    int64_t days = t >= 0 ? t / 86400 : (t - 86399) / 86400;
    int64_t secs = t - days * 86400;
    // Civil date from days (the inverse of daysFromCivil).
    int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters on the final day of an
    // era: for doe = 146096 the sum is 146096 - 100 + 4 - 1 = 145999, which gives year 399;
    // without it 146000 / 365 would give 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Undoes the month formula of daysFromCivil(). Day-of-year 306 gives (1530 + 2) / 153 = 10,
    // which is January, and the next line gives day 306 - 306 + 1 = 1.
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp + (mp < 10 ? 3 : -9);
    // January and February were counted with the year before, so they move on to the next civil
    // year here.
    y += m <= 2;
    char buf[128];
    std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ", static_cast<long long>(y),
                  static_cast<long long>(m), static_cast<long long>(d), static_cast<long long>(secs / 3600),
                  static_cast<long long>(secs / 60 % 60), static_cast<long long>(secs % 60));
    return buf;
}

// An op that is not listed falls to the default and counts as running no frames, so a new op that
// advances the game must be added here. A "pull" line is covered by Op::Drag, which is what the
// parser makes of it.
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
        case Op::Hold:
        case Op::Pinch:
        case Op::Pan:
        case Op::Back:
        case Op::WaitUntil:
        case Op::Quit:
            return true;
        default:
            return false;
    }
}

// None of these ops is in the runsFrames() list, so a command is never both kinds; keep the two
// apart when adding an op.
bool Command::isSetup() const {
    return op == Op::Pref || op == Op::Network || op == Op::Ads || op == Op::AdsLatency || op == Op::Screen ||
           op == Op::Clock;
}

// Built once on the first call, from the same table the ads code uses; the reference stays valid
// for the rest of the run.
const std::vector<std::string>& adFormats() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (ads::AdFormat f : ads::kAllFormats) out.emplace_back(ads::formatName(f));
        return out;
    }();
    return names;
}

// An unknown format gives an empty list. Otherwise the outcomes keep the order written here, which
// is also the order an error message shows them in.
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

// The quoted flag has to travel with the text, because a quoted word is not taken as a number or
// as a keyword such as "via" or "until". This lets a script use such words as plain text.
struct Token {
    std::string text;
    bool quoted = false;
};

// Thrown inside the parser only; parse() turns it into a ScriptError.
struct Bad {
    // Holds the problem alone; the line number is not known where it is thrown.
    std::string message;
};

// A script word quoted back in a message.
std::string echo(std::string_view word) { return printableText(word); }

// Patterns and texts matched are bounded: the library's matcher backtracks.
constexpr size_t kMaxRegex = 1000;

// Compiles the pattern only to see whether it is accepted; the result is dropped and the command
// keeps the text. The length is tested before compiling, and why is set only on a false result.
bool regexValid(const std::string& pattern, std::string& why) {
    if (pattern.size() > kMaxRegex) {
        why = "longer than " + std::to_string(kMaxRegex) + " characters";
        return false;
    }
    try {
        std::regex re(pattern, std::regex::ECMAScript);
    } catch (const std::regex_error& e) {
        why = e.what();
        return false;
    }
    return true;
}

// Puts the separator before each item but the first, so there is none at the end and an empty list
// gives an empty string.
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
        // '\r' counts as a space, so files with Windows line ends read the same as others.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // A comment starts a line, or is a '#' word of its own; "#Tag" is a selector.
        if (c == '#' && (out.empty() || i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t')) break;
        // The closing quote ends the token at once, so "a"b gives two tokens, a quoted a and a
        // bare b. An empty string "" still makes a token.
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
                    // An escaped character other than n and t stands for itself, which covers \"
                    // and \\. It also means a regex must double its backslashes: "\\d+" in the
                    // script reaches the matcher as \d+, while "\d+" would arrive as d+.
                    t.text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                    continue;
                }
                t.text += d;
            }
            // A string cannot run on to the next line, since parse() hands over one line at a
            // time; a line break inside a text is written \n.
            if (!closed) throw Bad{"unterminated string: a closing '\"' is missing"};
            out.push_back(std::move(t));
            continue;
        }
        // A bare word runs to the next blank and holds at least one character. A quote or '#'
        // inside it is kept as it stands.
        Token t;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') t.text += line[i++];
        out.push_back(std::move(t));
    }
    return out;
}

// The whole word must be a finite number: "1.5x" fails because reading stops early, and "inf" and
// "nan" fail the last test. A leading '+' is stepped over because std::from_chars does not accept
// one. After a false result out is not to be used.
bool toDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    const char* begin = s.data();
    if (*begin == '+') ++begin;
    auto [end, ec] = std::from_chars(begin, s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// Same rules for a 64-bit whole number. "3.0" is refused because reading stops at the dot, and a
// number too large for int64_t is refused through the error code.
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
    // The command and usage texts serve only for messages. The word list is not changed after
    // this, so the Token references that need() and peek() hand out stay valid as long as the Args
    // object.
    Args(std::string cmd, std::vector<Token> args, std::string usage)
        : cmd_(std::move(cmd)), args_(std::move(args)), usage_(std::move(usage)) {}

    size_t left() const { return args_.size() - pos_; }
    // Does no bounds check: the caller must know that left() is greater than ahead.
    const Token& peek(size_t ahead = 0) const { return args_[pos_ + ahead]; }
    bool peekWord(const char* word, size_t ahead = 0) const {
        return left() > ahead && !peek(ahead).quoted && peek(ahead).text == word;
    }
    // Does not return, so code after a failed check can rely on the check having passed. The usage
    // text is added here, which gives each complaint from a line the right syntax.
    [[noreturn]] void bad(const std::string& problem) const {
        throw Bad{cmd_ + ": " + problem + " (usage: " + usage_ + ")"};
    }
    // Takes the next word and moves past it. The name in what is only used in the message when the
    // line is too short.
    const Token& need(const char* what) {
        if (pos_ >= args_.size()) bad(std::string("missing ") + what);
        return args_[pos_++];
    }
    // Refuses words left over. Without this last call a line such as "back 5" would pass with the
    // 5 ignored.
    void end() const {
        if (pos_ >= args_.size()) return;
        const Token& t = args_[pos_];
        // A bare token is never empty, so front() is valid. This case catches "frames 5 #fast",
        // where '#' stuck to a word after the command is read as a word and not as a comment.
        if (!t.quoted && t.text.front() == '#')
            bad("unexpected '" + echo(t.text) + "' (a comment needs a space after '#')");
        bad("unexpected '" + echo(t.text) + "'");
    }
    double number(const char* what) {
        const Token& t = need(what);
        double v = 0;
        if (t.quoted || !toDouble(t.text, v)) bad(std::string(what) + " '" + echo(t.text) + "' is not a number");
        return v;
    }
    // A duration: not negative, at most 30 days of game time.
    double seconds(const char* what = "SECONDS") {
        double v = number(what);
        // number() has already moved on, so the word as the script wrote it is the one before
        // pos_.
        const std::string& written = args_[pos_ - 1].text;
        if (v < 0) bad(std::string(what) + " must not be negative, got " + echo(written));
        // The message spells the bound out, so it has to change together with kMaxScriptSeconds.
        if (v > kMaxScriptSeconds)
            bad(std::string(what) + " " + echo(written) + " is more than 30 days (2592000 s) of game time");
        return v;
    }
    int64_t whole(const char* what) {
        const Token& t = need(what);
        int64_t v = 0;
        if (t.quoted || !toInt(t.text, v)) bad(std::string(what) + " '" + echo(t.text) + "' is not a whole number");
        return v;
    }
    Selector selector(const char* what = "SEL") {
        const Token& t = need(what);
        Selector s;
        std::string error;
        // Quoted, a selector may hold spaces ("Play Button").
        if (!parseSelector(t.text, s, error)) bad("bad selector: " + error);
        return s;
    }
    // Two numbers.
    glm::vec2 point(const char* x = "X", const char* y = "Y") {
        // Each number() call moves the cursor, so X must be read before Y.
        float px = static_cast<float>(number(x));
        float py = static_cast<float>(number(y));
        return {px, py};
    }
    // Looks without moving the cursor, so callers can choose between a point and a selector first.
    bool numberAhead(size_t ahead = 0) const {
        double v = 0;
        return left() > ahead && !peek(ahead).quoted && toDouble(peek(ahead).text, v);
    }
    // SEL or X Y; true for a point.
    bool place(Selector& sel, glm::vec2& at) {
        // A bare number means a point; an object whose name is a number has to be quoted to reach
        // the selector parser.
        if (numberAhead()) {
            if (left() == 1 || !numberAhead(1)) {
                // Steps past X first, so that the message can quote it as the word before pos_.
                ++pos_;
                bad("missing Y after X '" + echo(args_[pos_ - 1].text) + "'");
            }
            at = point();
            return true;
        }
        sel = selector("SEL or X Y");
        return false;
    }
    // An optional trailing "in SECONDS".
    void duration(Command& c, double fallback) {
        // The fallback holds only when the line ends here. Anything else left must be "in
        // SECONDS", so this has to be read last on a line.
        c.seconds = fallback;
        if (left() == 0) return;
        if (peek().quoted || peek().text != "in") bad("unexpected '" + echo(peek().text) + "', expected 'in SECONDS'");
        ++pos_;
        c.seconds = seconds();
    }
    std::string oneOf(const char* what, const std::vector<std::string>& choices, const std::string& context = "") {
        // The match is exact, including case. The context text only changes the wording of the
        // message.
        const Token& t = need(what);
        if (std::find(choices.begin(), choices.end(), t.text) == choices.end())
            bad("'" + echo(t.text) + "' is not " + (context.empty() ? std::string("one of ") : context + " (one of: ") +
                join(choices) + (context.empty() ? "" : ")"));
        return t.text;
    }
    // The rest of the line as one value: a quoted string, or the words joined by spaces.
    void rest(Command& c, const char* what) {
        if (left() == 0) bad(std::string("missing ") + what);
        // A single quoted string is kept exactly and marked as quoted, so the reader of the
        // command can tell text from a bare word.
        if (left() == 1 && peek().quoted) {
            c.arg = peek().text;
            c.argQuoted = true;
        } else {
            std::vector<std::string> words;
            while (left()) {
                // Mixing is refused because the parts could not be told apart once joined. Bare
                // words are joined by one space each, so 1 2 3 becomes "1 2 3" however wide the
                // gaps were.
                if (peek().quoted) bad(std::string(what) + ": write a text value as one \"quoted string\"");
                words.push_back(args_[pos_++].text);
            }
            c.arg = join(words, " ");
        }
        pos_ = args_.size();
        c.hasArg = true;
    }
    // What is left, for a form read by another parser (wait until).
    std::vector<Token> take(size_t n) {
        std::vector<Token> out(args_.begin() + static_cast<std::ptrdiff_t>(pos_),
                               args_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
        pos_ += n;
        return out;
    }

private:
    std::string cmd_;
    std::vector<Token> args_;
    // Index of the first word not yet read; equal to args_.size() when the line is used up.
    size_t pos_ = 0;
    std::string usage_;
};

// One row of a command table: the name is compared with the word in the script, and the usage text
// goes into error messages.
struct Syntax {
    const char* name;
    const char* usage;
};

// The order here is the order of the list in the "unknown command" message. A new row also needs
// its own branch in parseLine(), whose final else takes whatever remains as quit.
const Syntax kCommands[] = {
    {"wait", "wait SECONDS | wait until EXPECT-FORM [within SECONDS]"},
    {"frames", "frames N"},
    {"tap", "tap SEL | tap X Y"},
    {"press", "press SEL | press X Y"},
    {"move", "move X Y | move SEL"},
    {"release", "release"},
    {"drag", "drag SEL|X Y to SEL|X Y [via X Y [X Y ...]] [in SECONDS]"},
    {"pull", "pull SEL|X Y DX DY [in SECONDS]"},
    {"hold", "hold SEL|X Y SECONDS"},
    {"pointer", "pointer SEL"},
    {"pinch", "pinch SEL FROM_PX TO_PX [in SECONDS]"},
    {"pan", "pan DX DY [in SECONDS]"},
    {"back", "back"},
    {"network", "network none|mobile|wifi"},
    {"ads", "ads FORMAT OUTCOME | ads latency SECONDS"},
    {"call", "call [SEL] Type.Method [ARG ...]"},
    {"pref", "pref KEY VALUE"},
    {"expect", "expect FORM ..."},
    {"remember", "remember NAME [SEL] Type.member"},
    {"screen", "screen WxH"},
    {"clock", "clock YYYY-MM-DDTHH:MM:SSZ"},
    {"screenshot", "screenshot FILE"},
    {"quit", "quit"},
};

// Works like kCommands: a new form needs a branch in parseExpect(), where the final else stands
// for log.
const Syntax kExpects[] = {
    {"scene", "expect scene NAME"},
    {"active", "expect active SEL"},
    {"inactive", "expect inactive SEL"},
    {"interactable", "expect interactable SEL"},
    {"not-interactable", "expect not-interactable SEL"},
    {"text", "expect text SEL \"TEXT\" | expect text SEL matches \"REGEX\""},
    {"pref", "expect pref KEY N"},
    {"value", "expect value [SEL] Type.member VALUE | ~ VALUE [TOL] | in A..B | $NAME"},
    {"log", "expect log \"TEXT\""},
    {"absent", "expect absent SEL"},
    {"count", "expect count SEL N"},
};

// Gesture lengths when a line gives no "in SECONDS".
constexpr double kDefaultGesture = 0.5;

// Reads 64 bits first, so that a value just out of range, such as 2147483648, gets a message of
// its own instead of being cut to fit.
int32_t prefValue(Args& a, const char* what) {
    int64_t v = a.whole(what);
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        a.bad(std::string(what) + " " + std::to_string(v) + " does not fit an int");
    return static_cast<int32_t>(v);
}

// A letter or underscore, then letters, digits and underscores; empty is refused. The casts are
// needed because the <cctype> functions are undefined for negative char values.
bool isIdent(std::string_view s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    return std::all_of(s.begin(), s.end(),
                       [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; });
}

// Type.Method: one dot between two names.
bool isTypeMethod(const Token& t) {
    // Splitting at the first dot is enough: in A.B.C the second part is "B.C", which isIdent()
    // refuses for its dot.
    size_t dot = t.text.find('.');
    return !t.quoted && dot != std::string::npos && isIdent(std::string_view(t.text).substr(0, dot)) &&
           isIdent(std::string_view(t.text).substr(dot + 1));
}

// Expects a word that already passed isTypeMethod(). It searches each schema in the type's
// chain(), not just the one found by name.
bool knownMethod(const Token& t) {
    size_t dot = t.text.find('.');
    const Schema* s = Registry::global().find(t.text.substr(0, dot));
    if (!s) return false;
    for (const Schema* k : s->chain())
        if (k->findMethod(t.text.substr(dot + 1))) return true;
    return false;
}

// True when the word both parses as a member path and passes checkMember(). The error text is
// dropped, since a word that fails may still be a good selector.
bool knownMember(const Token& t) {
    MemberPath p;
    std::string error;
    return !t.quoted && parseMemberPath(t.text, p, error) && checkMember(p, error);
}

// Requires exactly one dot with text on both sides, then stores Type in word and Method in word2.
// Whether the type or method exists is not checked here.
void splitDotted(Args& a, const Token& t, Command& c, const char* shape) {
    size_t dot = t.text.find('.');
    if (t.quoted || dot == std::string::npos || dot == 0 || dot + 1 == t.text.size() ||
        t.text.find('.', dot + 1) != std::string::npos)
        a.bad("'" + echo(t.text) + "' is not " + shape);
    c.word = t.text.substr(0, dot);
    c.word2 = t.text.substr(dot + 1);
}

void memberPath(Args& a, Command& c) {
    const Token& t = a.need("Type.member");
    std::string error;
    if (t.quoted || !parseMemberPath(t.text, c.member, error)) {
        // The plain shape is the usual mistake; say it simply.
        if (t.quoted || t.text.find('.') == std::string::npos) a.bad("'" + echo(t.text) + "' is not Type.member");
        a.bad(error);
    }
    // The two names are also copied into word and word2, the same fields splitDotted() fills for a
    // call.
    c.word = c.member.type;
    c.word2 = c.member.member;
}

// [SEL] Type.member: a selector first when the first word cannot be a member, or when the
// second word is a member of a known type and is not the value (`valueFollows`: a VALUE comes
// after the member, so with two words left the second is it). A Type.field selector before a
// member is told apart from a member by the words after it.
void targetAndMember(Args& a, Command& c, bool valueFollows) {
    bool selectorFirst = false;
    // Take two words that are both known members. In "expect value A.x B.y" two words are left, so
    // A.x is the member and B.y its value; in "expect value A.x B.y 3" three are left, so A.x is
    // the selector. For remember no value follows, so two words mean selector and member. A quoted
    // second word is left to be a value.
    if (a.left() >= 2 && !a.peek(1).quoted) {
        if (a.peek(0).quoted || !looksLikeMemberPath(a.peek(0).text))
            selectorFirst = looksLikeMemberPath(a.peek(1).text);
        else if (knownMember(a.peek(1)))
            selectorFirst = !knownMember(a.peek(0)) || (valueFollows ? a.left() >= 3 : a.left() == 2);
    }
    if (selectorFirst) {
        c.target = a.selector();
        c.hasTarget = true;
    }
    memberPath(a, c);
}

// VALUE | ~ VALUE [TOL] | in A..B | $NAME
void comparison(Args& a, Command& c) {
    // The special forms are tried before the plain one, and each sets compare. To compare with a
    // text that looks like one of them, the script quotes it.
    if (a.peekWord("~")) {
        a.need("~");
        c.compare = Compare::Near;
        const Token& v = a.need("VALUE");
        c.arg = v.text;
        c.argQuoted = v.quoted;
        c.hasArg = true;
        // With no TOL on the line, tolerance keeps the value it has by default in Command.
        if (a.left()) {
            c.tolerance = a.number("TOL");
            if (c.tolerance < 0) a.bad("TOL must not be negative");
        }
        return;
    }
    if (a.peekWord("in")) {
        a.need("in");
        const Token& r = a.need("A..B");
        // The range must be one word, so "0..10" splits into 0 and 10, while "0 .. 10" fails
        // because its first word has no dots.
        size_t dots = r.text.find("..");
        double lo = 0, hi = 0;
        if (r.quoted || dots == std::string::npos || !toDouble(r.text.substr(0, dots), lo) ||
            !toDouble(r.text.substr(dots + 2), hi))
            a.bad("'" + echo(r.text) + "' is not a range like 0..10");
        // Equal ends are allowed: 5..5 holds the single value 5.
        if (lo > hi) a.bad("the range " + echo(r.text) + " is empty: write the low end first");
        c.compare = Compare::Range;
        c.low = lo;
        c.high = hi;
        return;
    }
    // A lone "$", a quoted "$x" and a "$x" with more words after it are all plain values. The name
    // is stored without its '$', which matches how remember stores it; whether it was ever
    // remembered is not checked here.
    if (a.left() == 1 && !a.peek().quoted && a.peek().text.size() > 1 && a.peek().text.front() == '$') {
        c.compare = Compare::Remembered;
        c.arg = a.need("$NAME").text.substr(1);
        if (!isIdent(c.arg)) a.bad("'$" + echo(c.arg) + "' is not $NAME");
        c.hasArg = true;
        return;
    }
    // Takes everything that is left, so the end() check that follows has nothing to complain
    // about.
    a.rest(c, "VALUE");
}

Command parseLine(std::vector<Token> tokens);

// Takes the words after "expect" and fills in c. The first word picks the form, and with it the
// usage text that later errors on the line show.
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
    // An unknown or quoted form ends here. The message carries what nearText() offers, or the full
    // list of forms when it offers nothing.
    if (!syn || args.front().quoted) {
        std::string near = nearText(form, names);
        throw Bad{"expect: unknown form '" + echo(form) + "'" +
                  (near.empty() ? " (forms: " + join(names) + ")" : printableText(near, 400))};
    }
    args.erase(args.begin());
    Args a("expect " + form, std::move(args), syn->usage);
    if (form == "scene") {
        c.expect = ExpectForm::Scene;
        c.word = a.need("NAME").text;
    } else if (form == "active" || form == "inactive" || form == "interactable" || form == "not-interactable" ||
               form == "absent") {
        c.expect = form == "active"         ? ExpectForm::Active
                   : form == "inactive"     ? ExpectForm::Inactive
                   : form == "interactable" ? ExpectForm::Interactable
                   : form == "absent"       ? ExpectForm::Absent
                                            : ExpectForm::NotInteractable;
        c.target = a.selector();
    } else if (form == "count") {
        c.expect = ExpectForm::Count;
        c.target = a.selector();
        c.count = a.whole("N");
        if (c.count < 0) a.bad("N must not be negative, got " + std::to_string(c.count));
    } else if (form == "text") {
        c.expect = ExpectForm::Text;
        c.target = a.selector();
        // "matches" is a keyword only when a word follows it; in "expect text Title matches" it is
        // the expected text itself.
        if (a.peekWord("matches") && a.left() >= 2) {
            a.need("matches");
            c.expect = ExpectForm::TextMatches;
        }
        const Token& t = a.need(c.expect == ExpectForm::TextMatches ? "REGEX" : "TEXT");
        c.arg = t.text;
        c.hasArg = true;
        c.argQuoted = t.quoted;
        // The pattern is tried while parsing, so a bad one is reported with its line before the
        // script can run.
        if (c.expect == ExpectForm::TextMatches) {
            std::string why;
            if (!regexValid(c.arg, why)) a.bad("bad REGEX \"" + echo(c.arg) + "\": " + why);
        }
    } else if (form == "pref") {
        c.expect = ExpectForm::Pref;
        c.word = a.need("KEY").text;
        // For a pref check, count holds the expected value, which may be negative; in the count
        // form it may not.
        c.count = prefValue(a, "N");
    } else if (form == "value") {
        c.expect = ExpectForm::Value;
        // The true says that a value follows the member, which settles how two remaining words are
        // read.
        targetAndMember(a, c, true);
        comparison(a, c);
    } else {
        c.expect = ExpectForm::Log;
        const Token& t = a.need("TEXT");
        c.arg = t.text;
        c.hasArg = true;
        c.argQuoted = t.quoted;
    }
    a.end();
}

// A frame count, refused above the bound.
int64_t frameCount(Args& a) {
    int64_t n = a.whole("N");
    if (n < 0) a.bad("N must not be negative, got " + std::to_string(n));
    // The message spells the bound out, so it has to change together with kMaxScriptFrames.
    if (n > kMaxScriptFrames) a.bad("N " + std::to_string(n) + " is more than 100000000 frames");
    return n;
}

// Needs at least one token, since front() is read at once. Each branch reads its words in the
// order the script gives them, and the shared end() at the bottom refuses extra ones. The caller
// sets the line number.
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
        throw Bad{"unknown command '" + echo(cmd) + "'" +
                  (near.empty() ? " (commands: " + join(names) + ")" : printableText(near, 400))};
    }
    Args a(cmd, std::move(tokens), syn->usage);
    if (cmd == "wait") {
        if (a.peekWord("until")) {
            a.need("until");
            c.op = Op::WaitUntil;
            c.seconds = kDefaultWaitUntil;
            size_t n = a.left();
            // "within" counts only as the second word from the end. "wait until active Door within
            // 5" leaves 4 words with "within" at index 2, so the condition gets the first two.
            if (n >= 2 && a.peekWord("within", n - 2)) n -= 2;
            std::vector<Token> form = a.take(n);
            // Writing "expect" is optional here. Since it is put in front when missing, the inner
            // parseLine() call goes straight to parseExpect(), so conditions cannot nest: "wait
            // until wait 1" fails as an unknown expect form.
            if (form.empty() || form.front().quoted || form.front().text != "expect")
                form.insert(form.begin(), Token{"expect", false});
            if (form.size() < 2) a.bad("missing EXPECT-FORM, such as 'active Door' or 'value Type.member 3'");
            // parse() numbers only the outer command, so the condition does not get a line number
            // of its own.
            auto cond = std::make_shared<Command>(parseLine(std::move(form)));
            c.condition = cond;
            // Words can be left only when "within" was found above, and then exactly two of them.
            if (a.left()) {
                a.need("within");
                c.seconds = a.seconds();
            }
        } else {
            c.op = Op::Wait;
            c.seconds = a.seconds();
        }
    } else if (cmd == "frames") {
        c.op = Op::Frames;
        c.count = frameCount(a);
    } else if (cmd == "tap") {
        c.op = Op::Tap;
        c.targetIsPoint = a.place(c.target, c.point);
    } else if (cmd == "press") {
        // Unlike tap and move, which set targetIsPoint, press has a separate op for a point, so
        // code that handles presses must cover both Press and PressAt.
        if (a.numberAhead()) {
            c.op = Op::PressAt;
            if (a.left() == 1) a.bad("missing Y");
            c.point = a.point();
        } else {
            c.op = Op::Press;
            c.target = a.selector();
        }
    } else if (cmd == "move") {
        c.op = Op::Move;
        if (a.numberAhead()) {
            c.targetIsPoint = true;
            if (a.left() == 1) a.bad("missing Y");
            c.point = a.point();
        } else {
            c.target = a.selector();
        }
    } else if (cmd == "release") {
        c.op = Op::Release;
    } else if (cmd == "drag") {
        c.op = Op::Drag;
        c.targetIsPoint = a.place(c.target, c.point);
        const Token& kw = a.need("'to'");
        if (kw.quoted || kw.text != "to") a.bad("expected 'to' after the first selector, got '" + echo(kw.text) + "'");
        c.toIsPoint = a.place(c.to, c.toPoint);
        if (a.peekWord("via")) {
            a.need("via");
            // Reads pairs for as long as a number comes next, so a following "in" ends the list.
            // The size is tested after adding: 1000 waypoints pass and the next one is refused.
            while (a.numberAhead()) {
                if (!a.numberAhead(1)) a.bad("a waypoint needs X and Y");
                c.via.push_back(a.point());
                if (c.via.size() > 1000) a.bad("more than 1000 waypoints");
            }
            if (c.via.empty()) a.bad("'via' needs at least one waypoint X Y");
        }
        a.duration(c, kDefaultGesture);
    } else if (cmd == "pull") {
        // A drag by a distance from wherever the object shows, for slingshot-style aiming.
        c.op = Op::Drag;
        c.targetIsPoint = a.place(c.target, c.point);
        // Both flags are set because toPoint holds a distance and not a place on the screen; code
        // that reads toIsPoint must look at toIsOffset as well. "pull 100 200 -50 0" starts at
        // 100,200 and moves by -50,0.
        c.toIsOffset = true;
        c.toIsPoint = true;
        c.toPoint = a.point("DX", "DY");
        a.duration(c, kDefaultGesture);
    } else if (cmd == "hold") {
        c.op = Op::Hold;
        c.targetIsPoint = a.place(c.target, c.point);
        // The time is required and stands without "in", unlike in the gestures that call
        // duration().
        c.seconds = a.seconds();
    } else if (cmd == "pointer") {
        c.op = Op::Pointer;
        c.target = a.selector();
    } else if (cmd == "pinch") {
        c.op = Op::Pinch;
        c.target = a.selector();
        c.fromPx = static_cast<float>(a.number("FROM_PX"));
        c.toPx = static_cast<float>(a.number("TO_PX"));
        if (c.fromPx < 0 || c.toPx < 0) a.bad("finger distances must not be negative");
        a.duration(c, kDefaultGesture);
    } else if (cmd == "pan") {
        c.op = Op::Pan;
        // Here point holds a distance to move by, not a position.
        c.point = a.point("DX", "DY");
        a.duration(c, kDefaultGesture);
    } else if (cmd == "back") {
        c.op = Op::Back;
    } else if (cmd == "network") {
        c.op = Op::Network;
        c.word = a.oneOf("none|mobile|wifi", {"none", "mobile", "wifi"});
    } else if (cmd == "ads") {
        if (a.peekWord("latency")) {
            a.need("latency");
            c.op = Op::AdsLatency;
            c.seconds = a.seconds();
        } else {
            c.op = Op::Ads;
            // FORMAT must be read first, because the outcomes allowed for the next word depend on
            // it.
            c.word = a.oneOf("FORMAT", adFormats(), "an ad format");
            c.word2 = a.oneOf("OUTCOME", adOutcomes(c.word), "an outcome for " + c.word);
        }
    } else if (cmd == "call") {
        c.op = Op::Call;
        // A selector comes first when the first word cannot be Type.Method, or when the
        // second is a method of a known type and the first is not.
        if (a.left() >= 2 &&
            (!isTypeMethod(a.peek(0)) ? isTypeMethod(a.peek(1))
                                      : isTypeMethod(a.peek(1)) && knownMethod(a.peek(1)) && !knownMethod(a.peek(0)))) {
            // In "call Door Player.Hit 3" the first word has no dot, so it is the selector. When
            // both words are known methods, the first is the method and the second its argument. A
            // quoted first word before a Type.Method is taken as a selector.
            c.target = a.selector();
            c.hasTarget = true;
        }
        splitDotted(a, a.need("Type.Method"), c, "Type.Method");
        while (a.left()) {
            const Token& t = a.need("ARG");
            c.args.push_back(Word{t.text, t.quoted});
        }
        // Checked after all words are read, so the message can give the full number of arguments.
        if (c.args.size() > kMaxMethodArgs)
            a.bad(std::to_string(c.args.size()) + " arguments: a method takes at most " +
                  std::to_string(kMaxMethodArgs));
        // A single argument is also copied to arg, so it can be read there or in args. With none
        // or several, only args tells.
        if (c.args.size() == 1) {
            c.arg = c.args[0].text;
            c.argQuoted = c.args[0].quoted;
            c.hasArg = true;
        }
    } else if (cmd == "pref") {
        c.op = Op::Pref;
        c.word = a.need("KEY").text;
        c.count = prefValue(a, "VALUE");
    } else if (cmd == "remember") {
        c.op = Op::Remember;
        const Token& name = a.need("NAME");
        if (name.quoted || !isIdent(name.text)) a.bad("'" + echo(name.text) + "' is not a NAME (letters, digits, _)");
        std::string keep = name.text;
        targetAndMember(a, c, false);
        // For remember, arg is the name to store under and hasArg is left alone. It is the bare
        // name that a later $NAME comparison looks for.
        c.arg = keep;
    } else if (cmd == "screen") {
        c.op = Op::Screen;
        const Token& t = a.need("WxH");
        // Splits at the first lowercase 'x'. "1280X720" has none, and "1280x720x2" leaves "720x2",
        // which is not a number; both are refused.
        size_t x = t.text.find('x');
        int64_t w = 0, h = 0;
        if (t.quoted || x == std::string::npos || !toInt(t.text.substr(0, x), w) || !toInt(t.text.substr(x + 1), h) ||
            w < 1 || h < 1 || w > 16384 || h > 16384)
            a.bad("'" + echo(t.text) + "' is not a screen size like 1280x720 (1 to 16384 pixels a side)");
        c.screenWidth = static_cast<int>(w);
        c.screenHeight = static_cast<int>(h);
    } else if (cmd == "clock") {
        c.op = Op::Clock;
        const Token& t = a.need("ISO-8601");
        if (t.quoted || !parseIsoTime(t.text, c.clockSeconds))
            a.bad("'" + echo(t.text) + "' is not a time like 2026-01-01T00:00:00Z");
    } else if (cmd == "screenshot") {
        c.op = Op::Screenshot;
        c.word = a.need("FILE").text;
    } else {
        // The name was found in kCommands and no branch above took it, which leaves quit.
        c.op = Op::Quit;
    }
    a.end();
    return c;
}

}  // namespace

// Reads all lines or none: the first bad line fills error and gives nullopt, and the commands
// before it are dropped. On success error is not touched, and an empty text gives a script with no
// commands.
std::optional<Script> Script::parse(std::string_view text, std::string file, ScriptError& error) {
    // Call and value lines are told apart from their selectors by the registered types.
    registerAllComponents();
    Script script;
    script.file_ = std::move(file);
    int lineNo = 0;
    size_t pos = 0;
    // The <= lets a last line without a newline, and an empty text, still be read once. After
    // "wait 1\n" pos equals the size, so one more empty line is read and skipped; pos = size + 1
    // then ends the loop.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        try {
            // Catches binary files early, with a message plainer than an unknown command would
            // give.
            if (line.find('\0') != std::string_view::npos) throw Bad{"a NUL byte: this is not a text file"};
            std::vector<Token> tokens = tokenize(line);
            // Blank lines and comment lines give no tokens; they are skipped but still counted, so
            // numbers match the file.
            if (tokens.empty()) continue;
            if (tokens.front().quoted) throw Bad{"a line starts with a command, not a quoted string"};
            Command c = parseLine(std::move(tokens));
            c.line = lineNo;
            script.commands_.push_back(std::move(c));
        } catch (const Bad& bad) {
            // The name comes from script.file_ because the parameter was moved from above.
            error = ScriptError{script.file_, lineNo, bad.message};
            return std::nullopt;
        }
    }
    return script;
}

// Checks the file, reads it whole and hands it to parse(). Each way out after a successful open
// closes the descriptor first.
std::optional<Script> Script::load(const std::string& path, ScriptError& error) {
    auto refuse = [&](std::string why) {
        error = ScriptError{path, 0, std::move(why)};
        return std::nullopt;
    };
    // Not blocking: a FIFO with no writer must not hang the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return refuse("cannot open the script file");
    struct stat st {};
    // Asks about the open descriptor and not the path, so the file checked is the file read even
    // if the path changes meanwhile. A directory can be opened for reading and is refused here
    // too.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse("not a regular file: a script is a text file");
    }
    // Refuses a large file before reading it; one of exactly kMaxScriptBytes is accepted.
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxScriptBytes) {
        ::close(fd);
        return refuse("the script file is larger than 8 MiB (" + std::to_string(st.st_size) + " bytes)");
    }
    std::string text;
    char buf[65536];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal can interrupt the read before any data arrives; that is no failure, so the read
        // is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return refuse(std::string("cannot read the script file: ") + std::strerror(errno));
        }
        // Zero bytes means the end of the file; a short read is not the end, so the loop goes on
        // until then.
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
        // The file may grow while it is read.
        if (text.size() > kMaxScriptBytes) {
            ::close(fd);
            return refuse("the script file is larger than 8 MiB");
        }
    }
    ::close(fd);
    // The path goes along as the file name that parse() puts into its errors.
    return parse(text, path, error);
}

}  // namespace platform::headless
