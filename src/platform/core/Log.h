#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

const char* logLevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

// The engine log. Texts are written exactly as given (no prefix, no timestamp) because game
// code and scenarios compare them verbatim. Every line is kept so tests and `expect log` can
// ask whether a line was logged; sinks (stderr, transcript) see each line as it is written.
class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    // Lines logged since the last clear(), oldest first; none while keeping is off.
    static const std::vector<LogLine>& lines();
    static bool contains(std::string_view text);
    static void clear();

    // Returns an id for removeSink(). Sinks are called on the thread that logs.
    static int addSink(Sink sink);
    static void removeSink(int id);
    // Whether lines also go to stderr (off by default in tests).
    static void setEcho(bool on);
    static bool echoing();
    // Whether lines are kept for lines() and contains() (on by default, for tests). The game
    // turns it off so hours of play do not pile lines up; sinks still see every line.
    static void setKeep(bool on);
};

// Text from outside the code (URLs, paths, keys) quoted for a log line: control characters
// escaped, and cut after `limit` characters, so it cannot garble or flood the log.
std::string printable(std::string_view s, size_t limit = 300);

}  // namespace platform
