/*
 * Keeps preferences in an SQLite table and goes on working when the file cannot be used. open
 * settles the state: saving to the file, in memory only, or not saving. A read looks in unsaved_
 * first, then in the database or, without one, in snapshot_; values that fail to reach the
 * database wait in unsaved_. While the state is not saving, each write retries the whole backlog
 * on a new connection. The public getters and setters hold mutex_ around read and write, which do
 * not lock themselves, and the Prefs functions forward to the current engine's store.
 */
#include "platform/store/PreferenceStore.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {

namespace {

bool exists(const std::string& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// A missing or unreadable file counts as empty, which readOnly takes to mean there is no log to
// replay.
uintmax_t sizeOf(const std::string& p) {
    std::error_code ec;
    uintmax_t n = fs::file_size(p, ec);
    return ec ? 0 : n;
}

// The files SQLite keeps beside a database; they belong to it and move with it.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Store problems go to stderr as well as the log, so a player without a transcript sees them.
void report(LogLevel level, const std::string& text) {
    Log::write(level, text);
    if (!Log::echoing()) std::fprintf(stderr, "lessonhop: %s\n", text.c_str());
}

bool isCorruption(int code) {
    // The low byte is the primary result code, so extended codes match too: SQLITE_CORRUPT_VTAB is
    // 267, and 267 & 0xff is 11, SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A path as an SQLite file: URI, with the characters URIs give a meaning escaped.
std::string fileUri(const std::string& path, const char* query) {
    std::string out = "file:";
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c <= 0x20 || c >= 0x7f) {
            // Room for the percent sign, two hex digits and the terminator: a space becomes %20.
            // Bytes from 0x7f up are escaped one by one, so an accented letter in UTF-8 turns into
            // several escapes.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "?" + query;
}

}  // namespace

void PreferenceStore::Connection::close() {
    // Statements go before the database because sqlite3_close refuses to close while any are left.
    // Finalizing null does nothing and the pointers are cleared, so a half-opened connection or a
    // second call is handled as well.
    sqlite3_finalize(select);
    sqlite3_finalize(upsert);
    select = upsert = nullptr;
    if (db) sqlite3_close(db);
    db = nullptr;
}

PreferenceStore::PreferenceStore(Engine& engine) : System(engine) { open(); }

PreferenceStore::~PreferenceStore() { conn_.close(); }

void PreferenceStore::openMemory() {
    std::string message;
    // On failure conn_ is left empty: reads then fall through to the empty snapshot_, and writes
    // stay in unsaved_ for the run.
    if (openWritable(":memory:", conn_, message) != Opened::Ok) {
        conn_.close();
        report(LogLevel::Error, "Preference store: could not open an in-memory database (" + message +
                                    "); preferences read as their defaults");
    }
}

void PreferenceStore::open() {
    const std::string& dir = engine().config().dataDir;
    if (dir.empty()) {
        status_ = Status::InMemory;
        return openMemory();
    }
    target_ = (fs::path(dir) / kFileName).string();
    // Assumed until a writable open succeeds, so the early returns below need not set it.
    status_ = Status::NotSaving;

    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return cannotSave("could not create the data directory " + printable(dir) + " (" + ec.message() + ")");

    std::string message;
    Opened opened = openWritable(target_, conn_, message);
    if (opened == Opened::Ok) {
        status_ = Status::Saving;
        path_ = target_;
        persistent_ = true;
        return;
    }
    // A failed open can leave a handle behind, and it has to be released before the file is read
    // another way or renamed.
    conn_.close();
    if (std::error_code dirError; fs::is_directory(target_, dirError)) message = "it is a directory";

    if (opened == Opened::Unavailable) {
        // Healthy as far as anyone can tell, only out of reach for writing: read it, touch nothing.
        std::string readProblem;
        if (readOnly(target_, snapshot_, readProblem)) {
            path_ = target_;
            return cannotSave("preference store " + printable(target_) + " cannot be written (" + message +
                              "); its saved values are read");
        }
        return cannotSave("preference store " + printable(target_) + " could not be opened (" + message + ")");
    }

    std::string aside, problem;
    if (!moveAside(aside, problem)) {
        report(LogLevel::Error, "Preference store " + printable(target_) + " could not be read (" + message +
                                    ") and could not be moved aside (" + problem + ")");
        return cannotSave("preference store " + printable(target_) + " is unreadable");
    }
    report(LogLevel::Error, "Preference store " + printable(target_) + " could not be read (" + message +
                                "); moved it to " + printable(aside) + " and started a fresh store");
    if (openWritable(target_, conn_, message) == Opened::Ok) {
        status_ = Status::Saving;
        path_ = target_;
        persistent_ = true;
        return;
    }
    conn_.close();
    cannotSave("a fresh preference store " + printable(target_) + " could not be created (" + message + ")");
}

// Fills c step by step and leaves whatever it got on failure, so the caller must close c unless
// the result is Ok. Corrupt means the content was rejected; Unavailable covers the other failures,
// such as locks or permissions, where the content may be fine.
PreferenceStore::Opened PreferenceStore::openWritable(const std::string& file, Connection& c, std::string& message) {
    // sqlite3_open_v2 usually hands back a handle even when it fails, so the text comes from there
    // if it can. The handle's extended code, when set, replaces rc before the corruption test.
    auto fail = [&](int rc) {
        message = c.db ? sqlite3_errmsg(c.db) : sqlite3_errstr(rc);
        if (c.db && sqlite3_extended_errcode(c.db) != SQLITE_OK) rc = sqlite3_extended_errcode(c.db);
        return isCorruption(rc) ? Opened::Corrupt : Opened::Unavailable;
    };
    int rc = sqlite3_open_v2(file.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_busy_timeout(c.db, 2000);
    // Checked before anything is written, so a file that fails is left exactly as it was: no
    // checkpoint on close (which would delete its log), the table created only where there is
    // none, the journal mode changed last.
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(c.db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(check);
    std::string verdict;
    if (rc == SQLITE_ROW) verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) return fail(rc);
    if (verdict != "ok") {
        message = "integrity check: " + verdict;
        return Opened::Corrupt;
    }

    rc = sqlite3_exec(c.db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    // A prefs table of another shape fails here: the file is not a store of ours.
    rc = sqlite3_prepare_v2(c.db, "SELECT value FROM prefs WHERE key = ?1", -1, &c.select, nullptr);
    // Handled apart from fail, which would class a plain SQLITE_ERROR, such as a missing value
    // column, as Unavailable and so keep the file from being moved aside.
    if (rc == SQLITE_ERROR) {
        message = sqlite3_errmsg(c.db);
        return Opened::Corrupt;
    }
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_prepare_v2(c.db,
                            "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                            "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                            -1, &c.upsert, nullptr);
    if (rc != SQLITE_OK) return fail(rc);

    // WAL with synchronous=FULL: a commit appends to the log and syncs it once, where a
    // rollback journal syncs journal and database on every commit, so writes stay cheap.
    // Either survives the process being killed (a commit is in the OS when sqlite3_step
    // returns); FULL also keeps the last commit across a power cut, which NORMAL would not.
    rc = sqlite3_exec(c.db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    // From here a normal close may fold the log into the database again.
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return Opened::Ok;
}

// Tries the ways of reading from the most to the least complete: an ordinary read-only open, then
// the file alone if it has no log content, otherwise a copy with its log, and last the file alone
// without its log. out is replaced on success only.
bool PreferenceStore::readOnly(const std::string& file, Values& out, std::string& message) {
    if (!fs::is_regular_file(file)) {
        message = "no file";
        return false;
    }
    auto attempt = [&](const std::string& name, int flags) {
        sqlite3* db = nullptr;
        Values values;
        sqlite3_stmt* all = nullptr;
        int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, 2000);
            rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &all, nullptr);
        }
        // Each row sets rc back to SQLITE_OK at the bottom to go round again; the end of the table
        // leaves SQLITE_DONE, and anything else is an error that stops the loop.
        while (rc == SQLITE_OK && (rc = sqlite3_step(all)) == SQLITE_ROW) {
            Stored& v = values[std::string(reinterpret_cast<const char*>(sqlite3_column_text(all, 0)),
                                           static_cast<size_t>(sqlite3_column_bytes(all, 0)))];
            switch (sqlite3_column_type(all, 1)) {
                case SQLITE_INTEGER:
                    v.kind = Stored::Integer;
                    v.integer = sqlite3_column_int64(all, 1);
                    break;
                case SQLITE_TEXT:
                    v.kind = Stored::Text;
                    v.text.assign(reinterpret_cast<const char*>(sqlite3_column_text(all, 1)),
                                  static_cast<size_t>(sqlite3_column_bytes(all, 1)));
                    break;
                default:
                    // Reals, blobs and nulls are remembered only as being of another type, so a
                    // getter reports them instead of treating the key as absent.
                    v.kind = Stored::Other;
                    break;
            }
            rc = SQLITE_OK;
        }
        message = db ? sqlite3_errmsg(db) : "out of memory";
        // A store that never got its table holds nothing yet.
        const bool ok = rc == SQLITE_DONE || (all == nullptr && message.rfind("no such table", 0) == 0);
        sqlite3_finalize(all);
        sqlite3_close(db);
        if (ok) out = std::move(values);
        return ok;
    };
    if (attempt(file, SQLITE_OPEN_READONLY)) return true;
    // A log SQLite cannot open beside the file (no room for its index, read-only media) stops
    // an ordinary reader. With no log content the file alone is the whole store.
    const std::string wal = file + "-wal";
    // immutable=1 makes SQLite skip locks and the log, which gives up nothing when the log has no
    // content.
    if (sizeOf(wal) == 0) return attempt(fileUri(file, "immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);

    // Committed values still in the log: replay it on a copy where SQLite may write.
    std::string pattern = (fs::temp_directory_path() / "lessonhop-prefs.XXXXXX").string();
    // mkdtemp writes the final name into pattern itself, which is why pattern is used as the
    // directory below.
    if (mkdtemp(pattern.data())) {
        const fs::path copy = fs::path(pattern) / kFileName;
        std::error_code ec;
        fs::copy_file(file, copy, ec);
        if (!ec) fs::copy_file(wal, copy.string() + "-wal", ec);
        // Opened for writing because SQLite has to build the log's index; the values are in memory
        // before the directory is removed.
        bool ok = !ec && attempt(copy.string(), SQLITE_OPEN_READWRITE);
        fs::remove_all(pattern, ec);
        if (ok) return true;
    }
    // Older values (the last checkpoint) beat none: the file itself stays as it is.
    return attempt(fileUri(file, "immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
}

// The first reason is kept until retrySave succeeds, so a run of failed writes warns once. conn_
// is left as it is: after a failed write it can still serve reads.
void PreferenceStore::cannotSave(const std::string& why) {
    status_ = Status::NotSaving;
    persistent_ = false;
    if (!warning_.empty()) return;
    warning_ = "Progress cannot be saved: " + why + "; changes are kept for this run only";
    report(LogLevel::Warning, warning_);
}

// Saves the whole backlog in one transaction on a separate connection, while conn_ and snapshot_
// stay in place until the commit has worked. If three values wait and the second fails, none is
// written and all three stay in unsaved_ for the next write to try. A file found corrupt here is
// left where it is, whereas open would move it aside.
void PreferenceStore::retrySave() {
    if (target_.empty()) return;
    std::error_code ec;
    fs::create_directories(fs::path(target_).parent_path(), ec);
    if (ec) return;
    Connection fresh;
    std::string message;
    bool ok = openWritable(target_, fresh, message) == Opened::Ok &&
              sqlite3_exec(fresh.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (auto it = unsaved_.begin(); ok && it != unsaved_.end(); ++it) {
        const auto& [key, value] = *it;
        sqlite3_bind_text(fresh.upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value.kind == Stored::Integer)
            sqlite3_bind_int64(fresh.upsert, 2, value.integer);
        else
            sqlite3_bind_text(fresh.upsert, 2, value.text.data(), static_cast<int>(value.text.size()), SQLITE_STATIC);
        ok = sqlite3_step(fresh.upsert) == SQLITE_DONE;
        sqlite3_reset(fresh.upsert);
        sqlite3_clear_bindings(fresh.upsert);
    }
    ok = ok && sqlite3_exec(fresh.db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        if (fresh.db) sqlite3_exec(fresh.db, "ROLLBACK", nullptr, nullptr, nullptr);
        // Whatever stopped it, the file stays as it was.
        if (fresh.db) sqlite3_db_config(fresh.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        fresh.close();
        return;
    }
    conn_.close();
    conn_ = fresh;
    // Cleared only after the commit; from now on the database answers for both.
    unsaved_.clear();
    snapshot_.clear();
    status_ = Status::Saving;
    path_ = target_;
    persistent_ = true;
    warning_.clear();
    report(LogLevel::Info, "Preference store " + printable(target_) + ": progress is saved again");
}

bool PreferenceStore::moveAside(std::string& asidePath, std::string& problem) {
    for (int n = 1; n < 10000; ++n) {
        // With .corrupt-1 taken by an earlier file or by one of its companions, .corrupt-2 is
        // tried, so the renames below do not replace what was kept before.
        std::string candidate = target_ + ".corrupt-" + std::to_string(n);
        bool taken = exists(candidate);
        for (const char* suffix : kCompanions) taken = taken || exists(candidate + suffix);
        if (taken) continue;

        std::error_code ec;
        fs::rename(target_, candidate, ec);
        if (ec) {
            problem = ec.message();
            return false;
        }
        // A log left beside the old file would be replayed into the fresh one.
        for (const char* suffix : kCompanions) {
            if (exists(target_ + suffix)) fs::rename(target_ + suffix, candidate + suffix, ec);
            if (ec) {
                problem = "its " + std::string(suffix + 1) + " file: " + ec.message();
                return false;
            }
        }
        asidePath = candidate;
        return true;
    }
    problem = "no free name for it";
    return false;
}

// Expects mutex_ to be held, as calls share one prepared statement. A key found nowhere, or one
// whose read failed, comes back as Missing, which the getters turn into the default.
PreferenceStore::Stored PreferenceStore::read(std::string_view key) {
    if (!unsaved_.empty()) {
        // While saving fails, the row in the database may be older than the value here, so this is
        // looked at first.
        auto it = unsaved_.find(key);
        if (it != unsaved_.end()) return it->second;
    }
    Stored out;
    // No database is open: the values readOnly collected stand in, or nothing if it could not read
    // any.
    if (!conn_.select) {
        auto it = snapshot_.find(key);
        return it == snapshot_.end() ? out : it->second;
    }
    sqlite3_stmt* select = conn_.select;
    sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(select);
    if (rc == SQLITE_ROW) {
        switch (sqlite3_column_type(select, 0)) {
            case SQLITE_INTEGER:
                out.kind = Stored::Integer;
                out.integer = sqlite3_column_int64(select, 0);
                break;
            case SQLITE_TEXT:
                out.kind = Stored::Text;
                out.text.assign(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                                static_cast<size_t>(sqlite3_column_bytes(select, 0)));
                break;
            default:
                out.kind = Stored::Other;
                break;
        }
    } else if (rc != SQLITE_DONE && reported_.insert(std::string(key)).second) {
        // The insert succeeds once per key, so a key read over and over is reported a single time;
        // reportBadValue shares the set.
        report(LogLevel::Error, "Could not read preference " + printable(key) + " (" + sqlite3_errmsg(conn_.db) +
                                    "); using its default");
    }
    // Comes after the text was copied out, as the reset invalidates it. It also ends the read, so
    // the statement holds no lock between calls.
    sqlite3_reset(select);
    sqlite3_clear_bindings(select);
    return out;
}

void PreferenceStore::write(std::string_view key, const Stored& value) {
    if (status_ == Status::NotSaving) {
        // Put in the backlog first, so the retry writes this value along with the older ones and
        // it stays readable if the retry fails.
        unsaved_.insert_or_assign(std::string(key), value);
        return retrySave();
    }
    int rc = SQLITE_MISUSE;
    if (conn_.upsert) {
        sqlite3_bind_text(conn_.upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value.kind == Stored::Integer)
            sqlite3_bind_int64(conn_.upsert, 2, value.integer);
        else
            sqlite3_bind_text(conn_.upsert, 2, value.text.data(), static_cast<int>(value.text.size()), SQLITE_STATIC);
        rc = sqlite3_step(conn_.upsert);
        sqlite3_reset(conn_.upsert);
        sqlite3_clear_bindings(conn_.upsert);
    }
    if (rc == SQLITE_DONE) return;
    unsaved_.insert_or_assign(std::string(key), value);
    const std::string why = conn_.db ? std::string(sqlite3_errmsg(conn_.db)) : std::string("no database");
    if (status_ == Status::InMemory) {
        report(LogLevel::Error,
               "Could not keep preference " + printable(key) + " (" + why + "); the value is kept for this run only");
        return;
    }
    // This switches the state to NotSaving, which sends the next write to retrySave with this
    // value in the backlog.
    cannotSave("could not save preference " + printable(key) + " to " + printable(target_) + " (" + why +
               "); saving is tried again on each change");
}

PreferenceStore::Status PreferenceStore::status() {
    std::lock_guard lock(mutex_);
    return status_;
}

std::string PreferenceStore::warning() {
    std::lock_guard lock(mutex_);
    return warning_;
}

void PreferenceStore::reportBadValue(std::string_view key, const Stored& value, std::string_view wanted,
                                     const std::string& fallback) {
    if (!reported_.insert(std::string(key)).second) return;
    std::string held;
    switch (value.kind) {
        case Stored::Integer:
            held = "the integer " + std::to_string(value.integer);
            break;
        case Stored::Text:
            held = "the text " + printable(value.text, 40);
            break;
        default:
            held = "a value of another type";
            break;
    }
    report(LogLevel::Error,
           "Preference " + printable(key) + " holds " + held + ", not " + std::string(wanted) + "; using " + fallback);
}

int PreferenceStore::getInt(std::string_view key, int defaultValue) {
    std::lock_guard lock(mutex_);
    Stored v = read(key);
    if (v.kind == Stored::Missing) return defaultValue;
    // A value outside 32 bits is refused, not cut: 3000000000, stored through setInt64, reads here
    // as defaultValue with a report and through getInt64 as itself.
    if (v.kind == Stored::Integer && v.integer >= INT_MIN && v.integer <= INT_MAX) return static_cast<int>(v.integer);
    reportBadValue(key, v, "a 32-bit integer", std::to_string(defaultValue));
    return defaultValue;
}

int64_t PreferenceStore::getInt64(std::string_view key, int64_t defaultValue) {
    std::lock_guard lock(mutex_);
    Stored v = read(key);
    if (v.kind == Stored::Missing) return defaultValue;
    if (v.kind == Stored::Integer) return v.integer;
    reportBadValue(key, v, "an integer", std::to_string(defaultValue));
    return defaultValue;
}

std::string PreferenceStore::getString(std::string_view key, std::string_view defaultValue) {
    std::lock_guard lock(mutex_);
    Stored v = read(key);
    if (v.kind == Stored::Missing) return std::string(defaultValue);
    if (v.kind == Stored::Text) return std::move(v.text);
    reportBadValue(key, v, "a text", printable(defaultValue));
    return std::string(defaultValue);
}

bool PreferenceStore::hasKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    // True for a value of the wrong type as well, so a present key can still read as the default.
    return read(key).kind != Stored::Missing;
}

void PreferenceStore::setInt(std::string_view key, int value) { setInt64(key, value); }

void PreferenceStore::setInt64(std::string_view key, int64_t value) {
    {
        // Held for the inner block only, so the transcript is recorded with the lock released. The
        // record is made whether or not the value reached the file.
        std::lock_guard lock(mutex_);
        Stored v;
        v.kind = Stored::Integer;
        v.integer = value;
        write(key, v);
    }
    engine().transcript().record("pref", {{"key", key}, {"value", value}});
}

void PreferenceStore::setString(std::string_view key, std::string_view value) {
    {
        std::lock_guard lock(mutex_);
        Stored v;
        v.kind = Stored::Text;
        v.text = value;
        write(key, v);
    }
    engine().transcript().record("pref", {{"key", key}, {"value", value}});
}

namespace {
// Null while no engine is current; the Prefs getters then give the default, HasKey gives false and
// the setters drop the value.
PreferenceStore* currentStore() {
    Engine* e = Engine::current();
    return e ? &e->get<PreferenceStore>() : nullptr;
}
}  // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) {
    auto* s = currentStore();
    return s ? s->getInt(key, defaultValue) : defaultValue;
}

void Prefs::SetInt(std::string_view key, int value) {
    if (auto* s = currentStore()) s->setInt(key, value);
}

bool Prefs::HasKey(std::string_view key) {
    auto* s = currentStore();
    return s && s->hasKey(key);
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    auto* s = currentStore();
    return s ? s->getString(key, defaultValue) : std::string(defaultValue);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    if (auto* s = currentStore()) s->setString(key, value);
}

}  // namespace platform
