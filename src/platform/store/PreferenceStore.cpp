#include "platform/store/PreferenceStore.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {

namespace {

bool exists(const std::string& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// The files SQLite keeps beside a database; they belong to it and move with it.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

}  // namespace

PreferenceStore::PreferenceStore(Engine& engine) : System(engine) { open(); }

PreferenceStore::~PreferenceStore() { closeDatabase(); }

void PreferenceStore::open() {
    auto inMemory = [this] {
        path_.clear();
        persistent_ = false;
        int code = 0;
        std::string message;
        if (!openDatabase(":memory:", code, message)) {
            closeDatabase();
            Log::error("Preference store: could not open an in-memory database (" + message +
                       "); preferences read as their defaults");
        }
    };

    const std::string& dir = engine().config().dataDir;
    if (dir.empty()) return inMemory();

    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        Log::error("Preference store: could not create the data directory " + printable(dir) + " (" + ec.message() +
                   "); preferences will not be kept this run");
        return inMemory();
    }

    const std::string file = (fs::path(dir) / kFileName).string();
    const bool existed = exists(file);
    int code = 0;
    std::string message;
    if (openDatabase(file, code, message)) {
        path_ = file;
        persistent_ = true;
        return;
    }
    closeDatabase();
    if (std::error_code dirError; fs::is_directory(file, dirError)) message = "it is a directory";

    const int primary = code & 0xff;
    // A busy or locked file is healthy, only in use; moving it aside would hide good values.
    if (!existed || primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM) {
        Log::error("Preference store " + printable(file) + " could not be opened (" + message +
                   "); preferences will not be kept this run");
        return inMemory();
    }

    path_ = file;
    std::string aside, problem;
    if (!moveAside(aside, problem)) {
        Log::error("Preference store " + printable(file) + " could not be read (" + message +
                   ") and could not be moved aside (" + problem + "); preferences will not be kept this run");
        return inMemory();
    }
    Log::error("Preference store " + printable(file) + " could not be read (" + message + "); moved it to " +
               printable(aside) + " and started a fresh store");
    if (openDatabase(file, code, message)) {
        persistent_ = true;
        return;
    }
    closeDatabase();
    Log::error("Preference store " + printable(file) + " could not be created (" + message +
               "); preferences will not be kept this run");
    inMemory();
}

bool PreferenceStore::openDatabase(const std::string& file, int& code, std::string& message) {
    auto fail = [&](int rc) {
        code = rc;
        message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return false;
    };
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_busy_timeout(db_, 2000);
    // Checked before anything is written, so a file that fails is left exactly as it was: no
    // checkpoint on close (which would delete its log), the table created only where there is
    // none, the journal mode changed last.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(check);
    std::string verdict;
    if (rc == SQLITE_ROW) verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    if (rc != SQLITE_ROW) {
        fail(rc);
        sqlite3_finalize(check);
        return false;
    }
    sqlite3_finalize(check);
    if (verdict != "ok") {
        code = SQLITE_CORRUPT;
        message = "integrity check: " + verdict;
        return false;
    }

    rc = sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    // A prefs table of another shape fails here, and counts as unreadable.
    rc = sqlite3_prepare_v2(db_, "SELECT value FROM prefs WHERE key = ?1", -1, &select_, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_prepare_v2(db_,
                            "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                            "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                            -1, &upsert_, nullptr);
    if (rc != SQLITE_OK) return fail(rc);

    // WAL with synchronous=FULL: a commit appends to the log and syncs it once, where a
    // rollback journal syncs journal and database on every commit, so writes stay cheap.
    // Either survives the process being killed (a commit is in the OS when sqlite3_step
    // returns); FULL also keeps the last commit across a power cut, which NORMAL would not.
    rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return true;
}

void PreferenceStore::closeDatabase() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    select_ = upsert_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool PreferenceStore::moveAside(std::string& asidePath, std::string& problem) {
    for (int n = 1; n < 10000; ++n) {
        std::string candidate = path_ + ".corrupt-" + std::to_string(n);
        bool taken = exists(candidate);
        for (const char* suffix : kCompanions) taken = taken || exists(candidate + suffix);
        if (taken) continue;

        std::error_code ec;
        fs::rename(path_, candidate, ec);
        if (ec) {
            problem = ec.message();
            return false;
        }
        // A log left beside the old file would be replayed into the fresh one.
        for (const char* suffix : kCompanions) {
            if (exists(path_ + suffix)) fs::rename(path_ + suffix, candidate + suffix, ec);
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

PreferenceStore::Stored PreferenceStore::read(std::string_view key) {
    if (!unsaved_.empty()) {
        auto it = unsaved_.find(key);
        if (it != unsaved_.end()) return it->second;
    }
    Stored out;
    if (!select_) return out;
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) {
        switch (sqlite3_column_type(select_, 0)) {
            case SQLITE_INTEGER:
                out.kind = Stored::Integer;
                out.integer = sqlite3_column_int64(select_, 0);
                break;
            case SQLITE_TEXT:
                out.kind = Stored::Text;
                out.text.assign(reinterpret_cast<const char*>(sqlite3_column_text(select_, 0)),
                                static_cast<size_t>(sqlite3_column_bytes(select_, 0)));
                break;
            default:
                out.kind = Stored::Other;
                break;
        }
    } else if (rc != SQLITE_DONE && reported_.insert(std::string(key)).second) {
        Log::error("Could not read preference " + printable(key) + " (" + sqlite3_errmsg(db_) + "); using its default");
    }
    sqlite3_reset(select_);
    sqlite3_clear_bindings(select_);
    return out;
}

void PreferenceStore::write(std::string_view key, const Stored& value) {
    int rc = SQLITE_MISUSE;
    if (upsert_) {
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value.kind == Stored::Integer)
            sqlite3_bind_int64(upsert_, 2, value.integer);
        else
            sqlite3_bind_text(upsert_, 2, value.text.data(), static_cast<int>(value.text.size()), SQLITE_STATIC);
        rc = sqlite3_step(upsert_);
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
    }
    if (rc == SQLITE_DONE) {
        if (!unsaved_.empty()) {
            auto it = unsaved_.find(key);
            if (it != unsaved_.end()) unsaved_.erase(it);
        }
        return;
    }
    unsaved_.insert_or_assign(std::string(key), value);
    Log::error("Could not save preference " + printable(key) + " (" +
               (db_ ? std::string(sqlite3_errmsg(db_)) : std::string("no database")) +
               "); the value is kept for this run only");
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
    Log::error("Preference " + printable(key) + " holds " + held + ", not " + std::string(wanted) + "; using " +
               fallback);
}

int PreferenceStore::getInt(std::string_view key, int defaultValue) {
    std::lock_guard lock(mutex_);
    Stored v = read(key);
    if (v.kind == Stored::Missing) return defaultValue;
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
    return read(key).kind != Stored::Missing;
}

void PreferenceStore::setInt(std::string_view key, int value) { setInt64(key, value); }

void PreferenceStore::setInt64(std::string_view key, int64_t value) {
    {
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
