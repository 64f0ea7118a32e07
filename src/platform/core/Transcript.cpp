/*
 * Records events as JSON objects, writing each as one line to an open file or stdout and, while
 * keeping is on, also storing it in memory. Every access takes the same mutex.
 */
#include "platform/core/Transcript.h"

namespace platform {

Transcript::Transcript() = default;

Transcript::~Transcript() { close(); }

void Transcript::setClock(Clock clock, FrameCounter frames) {
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
    frames_ = std::move(frames);
}

bool Transcript::openFile(const std::string& path) {
    // Runs before the lock is taken, since close() locks the mutex itself.
    close();
    std::lock_guard lock(mutex_);
    // An empty path means no file output and counts as success.
    if (path.empty()) return true;
    if (path == "-") {
        file_ = stdout;
        ownsFile_ = false;
        return true;
    }
    file_ = std::fopen(path.c_str(), "w");
    ownsFile_ = file_ != nullptr;
    return file_ != nullptr;
}

void Transcript::close() {
    std::lock_guard lock(mutex_);
    if (file_) {
        std::fflush(file_);
        if (ownsFile_) std::fclose(file_);
    }
    file_ = nullptr;
    ownsFile_ = false;
}

void Transcript::record(std::string_view type, nlohmann::json fields) {
    std::lock_guard lock(mutex_);
    nlohmann::json event = nlohmann::json::object();
    event["t"] = clock_ ? clock_() : 0.0;
    event["frame"] = frames_ ? frames_() : 0;
    event["type"] = std::string(type);
    if (fields.is_object()) {
        // Copied after the stamps, so a field named "t", "frame" or "type" replaces the standard
        // value.
        for (auto& [k, v] : fields.items()) event[k] = v;
    }
    if (file_) {
        // Invalid UTF-8 is replaced instead of making dump() throw, and the -1 indent keeps the
        // event on one line.
        std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        line.push_back('\n');
        std::fwrite(line.data(), 1, line.size(), file_);
        std::fflush(file_);
    }
    if (keep_) events_.push_back(std::move(event));
}

std::vector<nlohmann::json> Transcript::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<nlohmann::json> Transcript::eventsOfType(std::string_view type) const {
    std::lock_guard lock(mutex_);
    std::vector<nlohmann::json> out;
    for (auto& e : events_)
        if (e["type"] == type) out.push_back(e);
    return out;
}

void Transcript::setKeep(bool keep) {
    std::lock_guard lock(mutex_);
    keep_ = keep;
    // Swapping with an empty vector also releases the memory, which clear() would keep as
    // capacity.
    if (!keep) std::vector<nlohmann::json>().swap(events_);
}

void Transcript::clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
}

}  // namespace platform
