/*
 * Parses strict JSON by recursive descent and records the line on which each value starts. Parser
 * moves one cursor through the text, and its methods build the tree while adding (value address,
 * line) pairs to a list owned by the document. parse then adds the root and sorts that list by
 * address, which lineOf needs for its binary search. The line map works by identity, so a value
 * must have reached its final address before it is recorded. On the first error parsing unwinds
 * through false returns and the document goes back to a null tree.
 */
#include "platform/registry/loader/JsonDocument.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdint>
#include <vector>

namespace platform {

namespace {

using json = nlohmann::json;

// Serves a single parse: the cursor, line count and error are never reset. Each parsing method
// returns false once fail has been called, and its caller must stop at once, since the cursor may
// then be in the middle of a token.
class Parser {
public:
    Parser(std::string_view text, std::vector<std::pair<const json*, int>>& lines) : text_(text), lines_(lines) {}

    // Returns the root's line separately because value() records no line for what it parses; that
    // is left to the enclosing object or array, and the root has none.
    bool run(json& root, int& rootLine) {
        // A byte-order mark is harmless; editors on some systems write one.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
        skipSpace();
        rootLine = line_;
        if (!value(root, 0)) return false;
        skipSpace();
        if (pos_ < text_.size()) return fail("unexpected " + describe(pos_) + " after the end of the document");
        return true;
    }

    std::string error;
    int errorLine = 0;

private:
    // Keeps the first message and the line the cursor is on. Returning false lets callers write
    // `return fail(...)`.
    bool fail(std::string message) {
        if (error.empty()) {
            error = std::move(message);
            errorLine = line_;
        }
        return false;
    }

    // Printable ASCII is shown in quotes and other bytes in hex, so a line feed reads as byte 0x0A
    // and cannot break up the message.
    std::string describe(size_t at) const {
        if (at >= text_.size()) return "end of file";
        unsigned char c = static_cast<unsigned char>(text_[at]);
        if (c >= 0x20 && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
        char buf[16];
        std::snprintf(buf, sizeof buf, "byte 0x%02X", c);
        return buf;
    }

    // This is where line_ advances. It can stay here alone because string() refuses raw line
    // breaks, so no other token spans lines.
    void skipSpace() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '\n')
                ++line_;
            else if (c != ' ' && c != '\t' && c != '\r')
                return;
            ++pos_;
        }
    }

    // The cursor stays put on a mismatch, so 'trux' is reported by its first character, 't'.
    // Trailing letters, as in 'truex', match here and are refused by the caller, which expects a
    // separator or the end.
    bool literal(std::string_view word, json value, json& out) {
        if (text_.substr(pos_, word.size()) != word) return fail("unexpected " + describe(pos_) + ", expected a value");
        pos_ += word.size();
        out = std::move(value);
        return true;
    }

    // Expects the cursor on the value's first character, with white space already skipped. The
    // root has depth 0 and each container adds one; the limit keeps deeply nested input from
    // exhausting the call stack.
    bool value(json& out, int depth) {
        if (depth > JsonDocument::kMaxDepth)
            return fail("nesting deeper than " + std::to_string(JsonDocument::kMaxDepth) + " levels");
        if (pos_ >= text_.size()) return fail("unexpected end of file, expected a value");
        switch (text_[pos_]) {
            case '{':
                return object(out, depth);
            case '[':
                return array(out, depth);
            case '"': {
                std::string s;
                if (!string(s)) return false;
                out = std::move(s);
                return true;
            }
            case 't':
                return literal("true", true, out);
            case 'f':
                return literal("false", false, out);
            case 'n':
                return literal("null", nullptr, out);
            default:
                return number(out);
        }
    }

    bool object(json& out, int depth) {
        ++pos_;
        out = json::object();
        // Members are written into the object's own map. Its nodes do not move when others are
        // added, nor when the object is moved into its parent, so their addresses can be recorded
        // straight away.
        auto& members = out.get_ref<json::object_t&>();
        skipSpace();
        // The empty object is handled apart. After a comma the loop insists on another quoted
        // name, which is how a trailing comma gets refused.
        if (pos_ < text_.size() && text_[pos_] == '}') {
            ++pos_;
            return true;
        }
        for (;;) {
            skipSpace();
            if (pos_ >= text_.size() || text_[pos_] != '"')
                return fail("unexpected " + describe(pos_) + ", expected a member name in quotes");
            // Kept for the duplicate error below: by then the cursor has passed the value,
            // possibly many lines further down.
            int keyLine = line_;
            std::string key;
            if (!string(key)) return false;
            skipSpace();
            if (pos_ >= text_.size() || text_[pos_] != ':')
                return fail("unexpected " + describe(pos_) + ", expected ':' after \"" + key + "\"");
            ++pos_;
            skipSpace();
            int valueLine = line_;
            json v;
            if (!value(v, depth + 1)) return false;
            // emplace leaves an existing member untouched, so a repeated name is detected instead
            // of silently replacing the first value.
            auto [it, inserted] = members.emplace(key, std::move(v));
            if (!inserted) {
                line_ = keyLine;
                return fail("duplicate member \"" + key + "\"");
            }
            lines_.emplace_back(&it->second, valueLine);
            skipSpace();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == '}') {
                ++pos_;
                return true;
            }
            return fail("unexpected " + describe(pos_) + ", expected ',' or '}'");
        }
    }

    // Collects elements in a local list with their lines alongside. After a comma another value is
    // required, so '[1,]' fails with "unexpected ']', expected a value".
    bool array(json& out, int depth) {
        ++pos_;
        json::array_t items;
        std::vector<int> itemLines;
        skipSpace();
        if (pos_ < text_.size() && text_[pos_] == ']') {
            ++pos_;
            out = json::array();
            return true;
        }
        for (;;) {
            skipSpace();
            itemLines.push_back(line_);
            // The element is parsed in place. The reference stays good during the recursion
            // because nested values never touch this list.
            items.emplace_back();
            if (!value(items.back(), depth + 1)) return false;
            skipSpace();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == ']') {
                ++pos_;
                break;
            }
            return fail("unexpected " + describe(pos_) + ", expected ',' or ']'");
        }
        // Elements move while the list grows; their lines are keyed once they stay put.
        out = json::array();
        auto& stored = out.get_ref<json::array_t&>();
        // Moving the vector hands over its buffer, so the elements keep these addresses from here
        // on, even when the array itself is moved into its parent.
        stored = std::move(items);
        for (size_t i = 0; i < stored.size(); ++i) lines_.emplace_back(&stored[i], itemLines[i]);
        return true;
    }

    // Encodes a code point the caller has already checked: no surrogate, at most 0x10FFFF. For
    // 0xE9 the second branch gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
    static void appendUtf8(std::string& s, uint32_t cp) {
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xC0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (cp >> 18));
            s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // Expects the cursor just past the 'u' and moves it over four digits, the most significant
    // first: '00e9' gives 0xE9. The length is checked up front, so the loop reads without further
    // bounds tests.
    bool hex4(uint32_t& out) {
        if (pos_ + 4 > text_.size()) return fail("unexpected end of file in a \\u escape");
        out = 0;
        for (int i = 0; i < 4; ++i) {
            char c = text_[pos_++];
            out <<= 4;
            if (c >= '0' && c <= '9')
                out |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                out |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                out |= static_cast<uint32_t>(c - 'A' + 10);
            else
                return fail("bad \\u escape: four hex digits expected");
        }
        return true;
    }

    // One UTF-8 sequence starting at pos_ (its lead byte >= 0x80), appended when valid.
    bool utf8(std::string& out) {
        auto byte = [&](size_t at) { return static_cast<unsigned char>(text_[at]); };
        unsigned char lead = byte(pos_);
        size_t len;
        uint32_t cp, min;
        // Lead bytes 0xC0 and 0xC1 could only begin overlong forms, and those from 0xF5 up would
        // exceed 0x10FFFF, so they fall through to the error. `min` is the smallest code point
        // that needs this length.
        if (lead >= 0xC2 && lead <= 0xDF) {
            len = 2, cp = lead & 0x1F, min = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            len = 3, cp = lead & 0x0F, min = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            len = 4, cp = lead & 0x07, min = 0x10000;
        } else {
            return fail("invalid UTF-8 in a string (" + describe(pos_) + ")");
        }
        if (pos_ + len > text_.size()) return fail("invalid UTF-8 in a string (truncated sequence)");
        for (size_t i = 1; i < len; ++i) {
            unsigned char c = byte(pos_ + i);
            if ((c & 0xC0) != 0x80) return fail("invalid UTF-8 in a string (" + describe(pos_ + i) + ")");
            cp = (cp << 6) | (c & 0x3F);
        }
        // Catches what the lead byte cannot show: 0xE0 0x80 0x80 decodes to 0, below its minimum
        // of 0x800, and 0xF4 0x90 0x80 0x80 decodes to 0x110000, above the Unicode range.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return fail("invalid UTF-8 in a string (bad code point)");
        out.append(text_.substr(pos_, len));
        pos_ += len;
        return true;
    }

    // Starts on the opening quote and ends just past the closing one. Text is appended to `out`,
    // so callers pass an empty string.
    bool string(std::string& out) {
        ++pos_;
        for (;;) {
            if (pos_ >= text_.size()) return fail("unexpected end of file in a string");
            unsigned char c = static_cast<unsigned char>(text_[pos_]);
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c == '\n') return fail("line break in a string (write \\n)");
            if (c < 0x20) return fail("control character in a string (" + describe(pos_) + ")");
            if (c >= 0x80) {
                if (!utf8(out)) return false;
                continue;
            }
            if (c != '\\') {
                // A run of plain characters goes in at once.
                size_t end = pos_ + 1;
                while (end < text_.size()) {
                    unsigned char k = static_cast<unsigned char>(text_[end]);
                    if (k == '"' || k == '\\' || k < 0x20 || k >= 0x80) break;
                    ++end;
                }
                out.append(text_.data() + pos_, end - pos_);
                pos_ = end;
                continue;
            }
            if (++pos_ >= text_.size()) return fail("unexpected end of file in a string");
            char e = text_[pos_++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out += e;
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    uint32_t cp;
                    if (!hex4(cp)) return false;
                    if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("bad \\u escape: lone low surrogate");
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        uint32_t low;
                        if (text_.substr(pos_, 2) != "\\u") return fail("bad \\u escape: lone high surrogate");
                        pos_ += 2;
                        if (!hex4(low)) return false;
                        if (low < 0xDC00 || low > 0xDFFF) return fail("bad \\u escape: lone high surrogate");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    appendUtf8(out, cp);
                    break;
                }
                default:
                    // Steps back onto the escape letter so that the message names it, not the
                    // character after it.
                    --pos_;
                    return fail("unknown escape \\" + describe(pos_));
            }
        }
    }

    // Checks the JSON grammar by hand before converting, because std::from_chars alone is looser:
    // it would take leading zeros or 'inf'.
    bool number(json& out) {
        size_t start = pos_;
        auto digit = [&] { return pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9'; };
        if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
        if (!digit()) return fail("unexpected " + describe(start) + ", expected a value");
        // A zero must be the whole integer part: '0' and '0.5' pass, '01' does not.
        if (text_[pos_] == '0') {
            ++pos_;
            if (digit()) return fail("a number may not start with 0");
        }
        while (digit()) ++pos_;
        bool integral = true;
        if (pos_ < text_.size() && text_[pos_] == '.') {
            integral = false;
            ++pos_;
            if (!digit()) return fail("digits expected after '.'");
            while (digit()) ++pos_;
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            integral = false;
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
            if (!digit()) return fail("digits expected in the exponent");
            while (digit()) ++pos_;
        }
        const char* first = text_.data() + start;
        const char* last = text_.data() + pos_;
        // Whole numbers stay integers so that int fields and large values keep their exact digits.
        // 9223372036854775807 is the largest; one more fails the conversion and falls through to
        // double.
        if (integral) {
            int64_t n = 0;
            auto [p, ec] = std::from_chars(first, last, n);
            if (ec == std::errc() && p == last) {
                out = n;
                return true;
            }
            // Past 64 bits: keep it as a floating value, which fields then range-check.
        }
        double d = 0;
        auto [p, ec] = std::from_chars(first, last, d);
        // A value such as 1e999 is well formed but fits no double, so the conversion fails. The
        // message quotes at most 40 characters of it.
        if (ec != std::errc() || p != last)
            return fail("number out of range: " + std::string(text_.substr(start, std::min<size_t>(pos_ - start, 40))));
        out = d;
        return true;
    }

    // A view into the caller's text, which must outlive the parser.
    std::string_view text_;
    std::vector<std::pair<const json*, int>>& lines_;
    size_t pos_ = 0;
    int line_ = 1;
};

}  // namespace

// Clears the results of an earlier parse first, so a document can be reused; references into its
// previous tree become invalid.
bool JsonDocument::parse(std::string_view text) {
    lines_.clear();
    error_.clear();
    errorLine_ = 0;
    root_ = std::make_unique<nlohmann::json>();
    // About one value per dozen bytes in scene files.
    lines_.reserve(text.size() / 12 + 16);
    Parser p(text, lines_);
    int rootLine = 1;
    if (!p.run(*root_, rootLine)) {
        error_ = p.error;
        errorLine_ = p.errorLine;
        // The recorded addresses belong to the tree that is about to be discarded, so they must go
        // with it.
        lines_.clear();
        root_ = std::make_unique<nlohmann::json>();
        return false;
    }
    lines_.emplace_back(root_.get(), rootLine);
    // std::less gives a total order over unrelated pointers, which the built-in < does not
    // promise. lineOf must compare in the same way.
    std::sort(lines_.begin(), lines_.end(),
              [](const auto& a, const auto& b) { return std::less<const nlohmann::json*>()(a.first, b.first); });
    return true;
}

// Looks up the address, not the content: an equal copy of a value gives 0, so callers must pass a
// reference into the tree.
int JsonDocument::lineOf(const nlohmann::json& value) const {
    auto it = std::lower_bound(lines_.begin(), lines_.end(), &value,
                               [](const std::pair<const nlohmann::json*, int>& e, const nlohmann::json* v) {
                                   return std::less<const nlohmann::json*>()(e.first, v);
                               });
    return it != lines_.end() && it->first == &value ? it->second : 0;
}

}  // namespace platform
