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
// Only a database SQLite finds corrupt (or not a database, or not a preference store) is
// renamed aside, byte for byte, and replaced by a fresh one. A store that is healthy but cannot
// be written (full disk, read-only media, permissions, I/O errors) is left exactly as it is: its
// values are read, writes are held in memory for the run and retried on each later write, and
// one warning says progress cannot be saved. Values of the wrong type (a text where an integer
// is asked for, an integer beyond 32 bits) read as the default, with one error line naming the
// key. Every problem is logged and printed on stderr.
class PreferenceStore : public System {
public:
    static constexpr const char* kFileName = "prefs.sqlite3";

    enum class Status {
        Saving,     // every write reaches the file
        InMemory,   // no data directory was given: nothing is meant to outlive the run
        NotSaving,  // writes are kept for this run only (warning() says why) and retried
    };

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
    // Whether values outlive the run (false in memory, or while writes cannot be saved).
    bool persistent() const { return persistent_; }
    Status status();
    // The warning logged when progress stopped being saved; empty while it is saved (or the
    // store is in memory by choice).
    std::string warning();

private:
    struct Stored {
        enum Kind { Missing, Integer, Text, Other } kind = Missing;
        int64_t integer = 0;
        std::string text;
    };
    using Values = std::map<std::string, Stored, std::less<>>;

    struct Connection {
        sqlite3* db = nullptr;
        sqlite3_stmt* select = nullptr;
        sqlite3_stmt* upsert = nullptr;
        void close();
    };
    enum class Opened { Ok, Corrupt, Unavailable };

    void open();
    void openMemory();
    // Opens and checks `file` for reading and writing into `c`; on failure says whether the
    // file itself is bad (Corrupt) or only out of reach (Unavailable), with SQLite's message.
    Opened openWritable(const std::string& file, Connection& c, std::string& message);
    // Reads every value of a store that cannot be opened for writing.
    bool readOnly(const std::string& file, Values& out, std::string& message);
    bool moveAside(std::string& asidePath, std::string& problem);
    // Writes what the run holds unsaved to a freshly opened store; on success saving resumes.
    void retrySave();
    void cannotSave(const std::string& why);
    Stored read(std::string_view key);
    void write(std::string_view key, const Stored& value);
    void reportBadValue(std::string_view key, const Stored& value, std::string_view wanted,
                        const std::string& fallback);

    std::mutex mutex_;
    Connection conn_;
    Status status_ = Status::InMemory;
    // The file the store belongs to; empty when it lives in memory by choice.
    std::string target_;
    // The file values are read from; empty when none is.
    std::string path_;
    bool persistent_ = false;
    std::string warning_;
    // Values read from a store that could not be opened for writing.
    Values snapshot_;
    // Values whose write failed, so the run still reads what it wrote.
    Values unsaved_;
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
