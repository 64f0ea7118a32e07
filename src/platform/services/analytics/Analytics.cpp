/*
 * Checks analytics events, queues them in memory and, on flush, records each in the engine's
 * transcript and appends it as one line of JSON to a file in the data directory. The first
 * logEvent or flush settles whether the service is initialized from the startup setting, unless
 * initialize() came earlier. An event that arrives while it is not initialized is dropped, not
 * kept for later. One mutex guards the queue and the flags.
 */
#include "platform/services/analytics/Analytics.h"

#include "platform/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

constexpr const char* kFileName = "analytics.jsonl";
constexpr const char* kConfigName = "analytics.json";

// Plain ASCII ranges, unlike std::isalpha, do not depend on the locale and are well defined for
// negative char values.
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Empty when the name is a valid event or parameter name.
std::string checkName(std::string_view name) {
    // The results are sentence endings that validate puts after its subject: "2nd" gives "the name
    // must start with a letter". The empty test also protects front() below.
    if (name.empty()) return "is empty";
    if (name.size() > Analytics::kMaxNameLength)
        return "is longer than " + std::to_string(Analytics::kMaxNameLength) + " characters";
    if (!isLetter(name.front())) return "must start with a letter";
    for (char c : name)
        if (!isLetter(c) && !isDigit(c) && c != '_') return "may hold only letters, digits and underscores";
    return {};
}

// Characters, not bytes: continuation bytes of UTF-8 do not count.
size_t characters(std::string_view text) {
    // "é" is the bytes C3 A9: C3 is counted, A9 has the top bits 10 and is not, so the result is
    // 1.
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Indent -1 keeps an event on one line. Invalid UTF-8, which validate does not look for, is
// replaced instead of making dump() throw.
std::string dumpLine(const nlohmann::json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

Analytics::Analytics(Engine& engine) : System(engine) { readConfig(); }

void Analytics::readConfig() {
    const std::string& dir = engine().config().dataDir;
    if (dir.empty()) return;
    const std::string path = (std::filesystem::path(dir) / kConfigName).string();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that cannot be opened leaves the text empty, which is not valid JSON, so it ends in
    // the same error.
    nlohmann::json root = nlohmann::json::parse(text.str(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        Log::error(path + ": expected a JSON object such as {\"initializeOnStartup\": true}; using the defaults");
        return;
    }
    for (auto& [key, value] : root.items()) {
        if (key == "initializeOnStartup" && value.is_boolean())
            initializeOnStartup_ = value.get<bool>();
        else if (key == "initializeOnStartup")
            Log::error(path + ": initializeOnStartup: expected true or false; keeping true");
        else
            Log::error(path + ": " + key + ": unknown key (expected initializeOnStartup)");
    }
}

// Matters only until the first logEvent, flush or initialize(); after that startLocked no longer
// reads the setting.
void Analytics::setInitializeOnStartup(bool on) {
    std::lock_guard lock(mutex_);
    initializeOnStartup_ = on;
}

bool Analytics::initializeOnStartup() const {
    std::lock_guard lock(mutex_);
    return initializeOnStartup_;
}

// The caller must hold mutex_. started_ is set even when the setting is off, so from then on only
// initialize() can initialize the service.
void Analytics::startLocked() {
    if (started_) return;
    started_ = true;
    if (initializeOnStartup_) initialized_ = true;
}

void Analytics::initialize() {
    std::lock_guard lock(mutex_);
    started_ = true;
    initialized_ = true;
}

bool Analytics::isInitialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

// Returns the first problem found, or an empty text when the event is valid. Null parameters mean
// none; booleans, arrays, nested objects and null values are refused.
std::string Analytics::validate(std::string_view name, const nlohmann::json& params) {
    if (auto why = checkName(name); !why.empty()) return "the name " + why;
    if (params.is_null()) return {};
    if (!params.is_object()) return "the parameters must be an object of names to values";
    if (params.size() > kMaxParameters)
        return "it has " + std::to_string(params.size()) + " parameters, at most " + std::to_string(kMaxParameters) +
               " are allowed";
    for (auto& [key, value] : params.items()) {
        if (auto why = checkName(key); !why.empty()) return "the parameter name \"" + key + "\" " + why;
        if (value.is_string()) {
            if (characters(value.get_ref<const std::string&>()) > kMaxTextLength)
                return "the value of \"" + key + "\" is longer than " + std::to_string(kMaxTextLength) + " characters";
        } else if (!value.is_number()) {
            return "the value of \"" + key + "\" must be a text or a number";
        }
    }
    return {};
}

bool Analytics::logEvent(std::string name, nlohmann::json params) {
    // Runs before startLocked, so an invalid event does not settle the startup state.
    if (auto why = validate(name, params); !why.empty()) {
        Log::error("invalid analytics event \"" + name + "\": " + why + "; not sent");
        return false;
    }
    // Gives the output an empty object rather than null when there are no parameters.
    if (params.is_null()) params = nlohmann::json::object();
    std::lock_guard lock(mutex_);
    startLocked();
    if (!initialized_) {
        Log::warning("analytics is not initialized; event \"" + name +
                     "\" dropped (call initialize() or turn on initialize on startup)");
        return false;
    }
    queue_.push_back({std::move(name), std::move(params)});
    return true;
}

size_t Analytics::queued() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

std::string Analytics::filePath() const {
    const std::string& dir = engine().config().dataDir;
    return dir.empty() ? std::string() : (std::filesystem::path(dir) / kFileName).string();
}

bool Analytics::flush() {
    std::lock_guard lock(mutex_);
    // Comes before the empty test, so even a flush with nothing queued settles the startup state.
    startLocked();
    if (queue_.empty()) return true;
    std::vector<Event> events;
    // The queue is emptied up front, so a failed write loses these events instead of retrying
    // them.
    events.swap(queue_);

    std::string text;
    for (auto& e : events) {
        engine().transcript().record("analytics", {{"name", e.name}, {"params", e.params}});
        text += dumpLine({{"name", e.name}, {"params", e.params}});
        text += '\n';
    }
    // filePath takes no lock, so it can be called here. Without a data directory the transcript is
    // the only output.
    const std::string path = filePath();
    if (path.empty()) return true;

    auto failed = [&](const std::string& why) {
        Log::error("analytics: cannot write " + path + ": " + why + "; " + std::to_string(events.size()) +
                   " events dropped");
        return false;
    };
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (ec) return failed(ec.message());
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) return failed(std::strerror(errno));
    // Each call stands left of && so that flush and close still run after a failure and the file
    // is not left open.
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    ok = std::fflush(file) == 0 && ok;
    // Saved before fclose, which may overwrite errno.
    int err = errno;
    ok = std::fclose(file) == 0 && ok;
    if (!ok) return failed(std::strerror(err ? err : EIO));
    return true;
}

}  // namespace platform
