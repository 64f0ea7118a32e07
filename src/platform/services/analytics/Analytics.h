#pragma once

#include "platform/core/Engine.h"

#include <nlohmann/json.hpp>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Custom events with a parameter map: engine.get<Analytics>().
//
// logEvent() checks an event the way a real service does and queues it; flush() sends the
// queue: each event becomes an `analytics` transcript event and a JSON line
// {"name": ..., "params": {...}} appended to <dataDir>/analytics.jsonl (no file without a data
// directory). Nothing here fails towards the caller: an invalid event is logged and dropped,
// a failed write is logged and its events are dropped.
//
// Initialise on startup (default on; "initializeOnStartup" in <dataDir>/analytics.json): the
// service starts with the first event or flush and, when the setting is on, is ready at once.
// When it is off, events are dropped (with a warning) until initialize() is called. Changing
// the setting after the service has started has no effect on that start.
//
// Safe to call from any thread.
class Analytics : public System {
public:
    static constexpr size_t kMaxNameLength = 40;
    static constexpr size_t kMaxParameters = 25;
    static constexpr size_t kMaxTextLength = 100;

    explicit Analytics(Engine& engine);

    void setInitializeOnStartup(bool on);
    bool initializeOnStartup() const;
    void initialize();
    bool isInitialized() const;

    // params: an object of names to texts or numbers (null counts as empty). True when queued.
    bool logEvent(std::string name, nlohmann::json params = nlohmann::json::object());
    // Why the event would be refused; empty when it is valid.
    static std::string validate(std::string_view name, const nlohmann::json& params);

    // True when every queued event was written (or there was no file to write).
    bool flush();
    size_t queued() const;
    // Where flush() appends; empty without a data directory.
    std::string filePath() const;

    // An app that quits sends what it still holds.
    void quitting() override { flush(); }

private:
    struct Event {
        std::string name;
        nlohmann::json params;
    };
    void startLocked();
    void readConfig();

    mutable std::mutex mutex_;
    std::vector<Event> queue_;
    bool initializeOnStartup_ = true;
    bool started_ = false;
    bool initialized_ = false;
};

}  // namespace platform
