#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace platform::headless {

// Turns every log line into a `log` transcript event and keeps each distinct line written
// since this engine began, once, for `expect log`: a game that logs the same lines on every
// scene change for hours keeps only those. Lines may come from service threads, hence the lock.
class LogRecorder : public System {
public:
    explicit LogRecorder(Engine& engine);
    ~LogRecorder() override;

    bool contains(std::string_view text) const;
    // The distinct lines, in the order each was first written.
    std::vector<LogLine> lines() const;

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
    std::unordered_set<std::string> texts_;
    int sink_ = 0;
};

}  // namespace platform::headless
