/*
 * Subscribes to the log for the life of the object and answers queries under the same lock that
 * guards the stored lines.
 */
#include "platform/backend/headless/LogRecorder.h"

#include <algorithm>

namespace platform::headless {

LogRecorder::LogRecorder(Engine& engine) : System(engine) {
    sink_ = Log::addSink([this](const LogLine& line) {
        {
            std::lock_guard lock(mutex_);
            if (texts_.insert(line.text).second) lines_.push_back(line);
        }
        // Recorded after the lock is released and for repeats too, so the transcript keeps what
        // the distinct list drops.
        this->engine().transcript().record("log", {{"level", logLevelName(line.level)}, {"text", line.text}});
    });
}

LogRecorder::~LogRecorder() { Log::removeSink(sink_); }

bool LogRecorder::contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return texts_.count(std::string(text)) > 0;
}

std::vector<LogLine> LogRecorder::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

}  // namespace platform::headless
