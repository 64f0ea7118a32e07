#pragma once

#include "platform/core/Engine.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// Preferences by text key, kept in SQLite file `prefs.sqlite3` in the data directory (in memory
// when the engine has no data directory). Every write is its own committed transaction, so a
// value that setInt returned for survives the process being killed right after.
//
// A database that cannot be read is never written over: it is renamed aside, the reason is
// logged, and the run goes on with a fresh store. Values of the wrong type (a text where an
// integer is asked for, an integer beyond 32 bits) read as the default, with one error line
// naming the key.
class PreferenceStore : public System {
public:
    static constexpr const char* kFileName = "prefs.sqlite3";

    explicit PreferenceStore(Engine& engine);
    ~PreferenceStore() override;

    int getInt(std::string_view key, int defaultValue = 0);
    void setInt(std::string_view key, int value);
    int64_t getInt64(std::string_view key, int64_t defaultValue = 0);
    void setInt64(std::string_view key, int64_t value);
    std::string getString(std::string_view key, std::string_view defaultValue = {});
    void setString(std::string_view key, std::string_view value);
    bool hasKey(std::string_view key);

    // The database file; empty when the store lives in memory.
    const std::string& path() const { return path_; }
    // Whether values outlive the run (false in memory, or when no file could be opened).
    bool persistent() const { return persistent_; }

private:
    struct Stored {
        enum Kind { Missing, Integer, Text, Other } kind = Missing;
        int64_t integer = 0;
        std::string text;
    };

    void open();
    // Opens and checks `file`; on failure returns false with the SQLite code and message.
    bool openDatabase(const std::string& file, int& code, std::string& message);
    void closeDatabase();
    bool moveAside(std::string& asidePath, std::string& problem);
    Stored read(std::string_view key);
    void write(std::string_view key, const Stored& value);
    void reportBadValue(std::string_view key, const Stored& value, std::string_view wanted,
                        const std::string& fallback);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::string path_;
    bool persistent_ = false;
    // Values whose write failed, so the run still reads what it wrote.
    std::map<std::string, Stored, std::less<>> unsaved_;
    std::set<std::string, std::less<>> reported_;
};

// The static face game code uses, on the current engine's store.
struct Prefs {
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static bool HasKey(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);
};

}  // namespace platform
