/*
 * Passes each logged line to up to three places: the kept list, stderr and the registered sinks.
 * One shared state, built on first use, holds the lines, sinks and switches. A write stores and
 * echoes under the mutex, then calls copies of the sinks after letting it go. Separately, outside
 * text can be quoted and escaped before it is logged.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace platform {

namespace {
struct LogState {
    std::mutex mutex;
    std::vector<LogLine> lines;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextSink = 1;
    bool echo = false;
    bool keep = true;
};

LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

std::string printable(std::string_view s, size_t limit) {
    std::string out = "\"";
    for (size_t i = 0; i < s.size(); ++i) {
        // The limit counts input bytes, not output, so escapes can make the result longer. With
        // limit 3, abcd becomes "abc..." while abc stays whole, because the loop ends first.
        if (i == limit) {
            out += "...";
            break;
        }
        // Where char is signed, bytes from 0x80 up would be negative and pass the test below 0x20;
        // the cast lets UTF-8 text through unescaped.
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
    auto& s = state();
    LogLine line{level, std::string(text)};
    std::vector<Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (s.keep) s.lines.push_back(line);
        sinks.reserve(s.sinks.size());
        // The copies keep the loop below valid if a sink is added or removed meanwhile; a sink
        // removed after this point still gets this line.
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
        if (s.echo) std::fprintf(stderr, "[%s] %s\n", logLevelName(level), line.text.c_str());
    }
    // Sinks run outside the lock so a sink may itself log or read lines().
    for (auto& sink : sinks) sink(line);
}

const std::vector<LogLine>& Log::lines() { return state().lines; }

bool Log::contains(std::string_view text) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Matches a whole line exactly, not a part of one.
    return std::any_of(s.lines.begin(), s.lines.end(), [&](const LogLine& l) { return l.text == text; });
}

void Log::clear() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.lines.clear();
}

int Log::addSink(Sink sink) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    int id = s.nextSink++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::removeSink(int id) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](auto& p) { return p.first == id; });
}

void Log::setEcho(bool on) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.echo = on;
}

void Log::setKeep(bool on) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.keep = on;
    // Swapping with an empty vector also frees the storage, which clear() would keep.
    if (!on) std::vector<LogLine>().swap(s.lines);
}

bool Log::echoing() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.echo;
}

}  // namespace platform
