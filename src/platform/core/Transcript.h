#pragma once

#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// JSON-lines record of what a run did: one event a line with "t" (real seconds since start),
// "frame" and "type", then the fields of that type. Recording is thread-safe because
// service threads (ads) record their own calls and events.
class Transcript {
public:
    using Clock = std::function<double()>;
    using FrameCounter = std::function<long long()>;

    Transcript();
    ~Transcript();
    Transcript(const Transcript&) = delete;
    Transcript& operator=(const Transcript&) = delete;

    void setClock(Clock clock, FrameCounter frames);
    // "-" writes to stdout; an empty path keeps events in memory only.
    bool openFile(const std::string& path);
    void close();

    void record(std::string_view type, nlohmann::json fields = nlohmann::json::object());

    // Every event recorded, kept for tests and `expect`.
    std::vector<nlohmann::json> events() const;
    std::vector<nlohmann::json> eventsOfType(std::string_view type) const;
    void clear();
    // Whether events are also kept in memory (on by default); turning it off lets go of those
    // kept so far.
    void setKeep(bool keep);

private:
    mutable std::mutex mutex_;
    Clock clock_;
    FrameCounter frames_;
    std::FILE* file_ = nullptr;
    bool ownsFile_ = false;
    bool keep_ = true;
    std::vector<nlohmann::json> events_;
};

}  // namespace platform
