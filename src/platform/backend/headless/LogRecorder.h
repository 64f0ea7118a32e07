#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform::headless {

// Turns every log line into a `log` transcript event and keeps the lines written since this
// engine began, for `expect log`. Lines may come from service threads, hence the lock.
class LogRecorder : public System {
public:
    explicit LogRecorder(Engine& engine);
    ~LogRecorder() override;

    bool contains(std::string_view text) const;
    std::vector<LogLine> lines() const;

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
    int sink_ = 0;
};

}  // namespace platform::headless
