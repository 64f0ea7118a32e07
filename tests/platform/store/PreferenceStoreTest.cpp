/*
 * Exercises the SQLite-backed preference store through whole engine runs, in normal use and with
 * its file damaged, foreign, unwritable, replaced by a directory or left by a killed process. Most
 * tests prepare the disk, start an engine, and compare the store's values, status and log lines;
 * many then open a second engine to see what really reached the disk. An unusable file must be
 * moved aside with its bytes intact, while a healthy one that cannot be written must stay exactly
 * where and as it is. The log is shared by the process, so it is cleared before the part whose
 * lines are counted.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/PreferenceStore.h"
#include "ScratchDisk.h"
#include "store_stress/KillHarness.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a log that is absent both before and
// after compares equal without a special case.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The same length and seed give the same bytes, so a test can rebuild the expected content instead
// of keeping a copy. Each byte comes from bits 16 to 23 because the low bits of such a generator
// repeat after short periods.
std::string garbage(size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (auto& c : s) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return s;
}

// Keeps the order of the log, which the tests comparing whole lists rely on.
std::vector<std::string> linesAt(LogLevel level) {
    std::vector<std::string> out;
    for (const auto& l : Log::lines())
        if (l.level == level) out.push_back(l.text);
    return out;
}

std::vector<std::string> errorLines() { return linesAt(LogLevel::Error); }

// Looks only at the directory's direct entries. The directory must exist, since the iterator
// throws otherwise.
bool anyMovedAside(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) return true;
    return false;
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "prefs_test.XXXXXX").string();
        // mkdtemp writes the generated name into the buffer itself, so pattern is the real path
        // only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        file = dir / PreferenceStore::kFileName;
        Log::clear();
    }
    void TearDown() override { fs::remove_all(dir); }

    EngineConfig config() const {
        EngineConfig c;
        c.dataDir = dir.string();
        return c;
    }

    fs::path dir;
    fs::path file;
};

TEST_F(PreferenceStoreTest, ReadsDefaultsThenEveryWriteAtOnce) {
    Engine engine(config());
    auto& store = engine.get<PreferenceStore>();
    EXPECT_EQ(store.getInt("Coins"), 0);
    EXPECT_EQ(store.getInt("Coins", 7), 7);
    // Reading with a default of 7 must not store that default.
    EXPECT_FALSE(store.hasKey("Coins"));

    // Keys that would break SQL pasted together from text go through as plain data.
    const std::vector<std::pair<std::string, int>> writes = {
        {"Coins", 50},
        {"Coins", -3},
        {"Unlock_Kitchen", INT_MAX},
        {"Low", INT_MIN},
        {"'; DROP TABLE prefs; --", 1},
        {"x\" OR 1=1 ?1 %s", 2},
        {"", 3},
    };
    // The transcript must hold one event per write, in order, so Coins appears twice, as 50 and
    // then -3. The reads and hasKey calls in between must add none.
    nlohmann::json recorded = nlohmann::json::array();
    for (const auto& [key, value] : writes) {
        store.setInt(key, value);
        // The default 99 is none of the written values, so a missing key cannot pass for a stored
        // one.
        EXPECT_EQ(store.getInt(key, 99), value) << key;
        EXPECT_TRUE(store.hasKey(key)) << key;
        recorded.push_back({{"key", key}, {"value", value}});
    }
    EXPECT_EQ(store.getInt("Coins"), -3);
    EXPECT_EQ(store.getInt("Unlock_Kitchen"), INT_MAX);
    EXPECT_EQ(store.getInt("Unlock_Lab"), 0);

    nlohmann::json events = nlohmann::json::array();
    for (auto e : engine.transcript().eventsOfType("pref"))
        events.push_back({{"key", e["key"]}, {"value", e["value"]}});
    EXPECT_EQ(events, recorded);
    EXPECT_TRUE(errorLines().empty());
}

// The inner block closes the first engine before the second opens the same file. The value
// 5,000,000,000 is above INT_MAX (2,147,483,647), so it survives only if all 64 bits are kept, and
// the name holds a two-byte UTF-8 character to check text beyond ASCII.
TEST_F(PreferenceStoreTest, ValuesOutliveTheEngine) {
    {
        Engine engine(config());
        auto& store = engine.get<PreferenceStore>();
        EXPECT_EQ(store.path(), file.string());
        EXPECT_TRUE(store.persistent());
        store.setInt("Coins", 150);
        store.setInt("Unlock_Lab", 1);
        store.setInt64("FirstLaunch", 5'000'000'000LL);
        store.setString("Name", "caf\xc3\xa9");
    }
    Engine engine(config());
    auto& store = engine.get<PreferenceStore>();
    EXPECT_EQ(store.getInt("Coins"), 150);
    EXPECT_EQ(store.getInt("Unlock_Lab"), 1);
    EXPECT_EQ(store.getInt64("FirstLaunch"), 5'000'000'000LL);
    EXPECT_EQ(store.getString("Name"), "caf\xc3\xa9");
    EXPECT_EQ(store.getInt("Unlock_Drawing"), 0);
    EXPECT_TRUE(errorLines().empty());
}

// Five reads give three errors: the repeated read of Coins is silent and Big is valid as a 64-bit
// integer. A failed read must leave the stored value alone, which the getInt64 call after the
// failed getInt shows.
TEST_F(PreferenceStoreTest, ValueOfTheWrongTypeReadsAsDefaultWithOneErrorNamingTheKey) {
    Engine engine(config());
    auto& store = engine.get<PreferenceStore>();
    store.setString("Coins", "lots");
    store.setInt64("Big", 5'000'000'000LL);
    store.setInt("Flag", 1);

    EXPECT_EQ(store.getInt("Coins", 5), 5);
    EXPECT_EQ(store.getInt("Coins", 5), 5);
    EXPECT_EQ(store.getInt("Big"), 0);
    EXPECT_EQ(store.getInt64("Big"), 5'000'000'000LL);
    EXPECT_EQ(store.getString("Flag", "none"), "none");
    EXPECT_EQ(errorLines(), (std::vector<std::string>{
                                "Preference \"Coins\" holds the text \"lots\", not a 32-bit integer; using 5",
                                "Preference \"Big\" holds the integer 5000000000, not a 32-bit integer; using 0",
                                "Preference \"Flag\" holds the integer 1, not a text; using \"none\"",
                            }));
}

// Each fixture leaves something at the store's path that is not a usable store.
struct Unreadable {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    std::function<void(const fs::path& file)> make;
};

// Builds a sound SQLite database whose prefs table has the wrong columns, so only a check of the
// schema can reject it. Its Coins row holds 5, while the test expects 0 from the fresh store, so
// reading the foreign row would be noticed.
void makeForeignTable(const fs::path& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, n INT); INSERT INTO prefs VALUES('Coins', 5)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

class UnreadableStoreTest : public PreferenceStoreTest, public ::testing::WithParamInterface<Unreadable> {};

TEST_P(UnreadableStoreTest, IsMovedAsideIntactAndAFreshStoreStarts) {
    GetParam().make(file);
    // Taken before the engine starts, since opening the store moves these files away.
    const std::string before = readFile(file);
    const std::string wal = readFile(file.string() + "-wal");
    const fs::path aside = file.string() + ".corrupt-1";
    {
        Engine engine(config());
        auto& store = engine.get<PreferenceStore>();
        auto errors = errorLines();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("Preference store \"" + file.string() + "\" could not be read ("), std::string::npos)
            << errors[0];
        EXPECT_NE(errors[0].find("moved it to \"" + aside.string() + "\" and started a fresh store"), std::string::npos)
            << errors[0];

        EXPECT_TRUE(readFile(aside) == before) << "moved file changed";
        EXPECT_TRUE(readFile(aside.string() + "-wal") == wal) << "its log did not move with it unchanged";
        EXPECT_TRUE(store.persistent());
        EXPECT_EQ(store.getInt("Coins"), 0);
        store.setInt("Coins", 20);
    }
    // The second run must find an ordinary store: the value written after the move is there and
    // nothing is reported again.
    Log::clear();
    Engine engine(config());
    EXPECT_EQ(engine.get<PreferenceStore>().getInt("Coins"), 20);
    EXPECT_TRUE(errorLines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, UnreadableStoreTest,
    ::testing::Values(
        // With a stale log beside it, which must leave with it rather than replay into the new store.
        Unreadable{"Garbage",
                   [](const fs::path& f) {
                       writeFile(f, garbage(4096, 1));
                       writeFile(f.string() + "-wal", garbage(1000, 2));
                   }},
        Unreadable{"ValidHeaderBadPages",
                   [](const fs::path& f) { writeFile(f, std::string("SQLite format 3\0", 16) + garbage(8176, 3)); }},
        Unreadable{"ForeignTable", makeForeignTable}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceStoreTest, EveryCorruptCopyKeepsItsOwnName) {
    writeFile(file, garbage(2048, 4));
    {
        Engine engine(config());
        engine.get<PreferenceStore>().setInt("Coins", 1);
    }
    // Overwrites the fresh store that the first run left at the same path, so the second engine
    // meets a new corrupt file while the name ending in 1 is taken. Different seeds tell the two
    // copies apart.
    writeFile(file, garbage(2048, 5));
    Engine engine(config());
    engine.get<PreferenceStore>();
    EXPECT_TRUE(readFile(file.string() + ".corrupt-1") == garbage(2048, 4));
    EXPECT_TRUE(readFile(file.string() + ".corrupt-2") == garbage(2048, 5));
    EXPECT_EQ(errorLines().size(), 2u);
}

TEST_F(PreferenceStoreTest, WithoutUsableDataDirectoryTheRunKeepsValuesInMemory) {
    // A plain file where the data directory should be.
    const fs::path blocked = dir / "blocked";
    writeFile(blocked, "not a directory");
    // An empty path means no saving was asked for, so the store is InMemory and stays quiet. A
    // path that cannot become a directory is a failure, so it is NotSaving with one warning.
    // Values behave the same in both.
    for (const std::string& dataDir : {std::string(), blocked.string()}) {
        Log::clear();
        EngineConfig c;
        c.dataDir = dataDir;
        Engine engine(c);
        auto& store = engine.get<PreferenceStore>();
        EXPECT_FALSE(store.persistent());
        EXPECT_TRUE(store.path().empty());
        store.setInt("Coins", 9);
        store.setInt("Coins", 10);
        EXPECT_EQ(store.getInt("Coins"), 10);
        EXPECT_TRUE(errorLines().empty());
        if (dataDir.empty()) {
            EXPECT_EQ(store.status(), PreferenceStore::Status::InMemory);
            EXPECT_TRUE(linesAt(LogLevel::Warning).empty());
        } else {
            EXPECT_EQ(store.status(), PreferenceStore::Status::NotSaving);
            auto warnings = linesAt(LogLevel::Warning);
            ASSERT_EQ(warnings.size(), 1u);
            // A result of 0 from rfind with position 0 means the line starts with this text. The
            // reason inside the parentheses is not compared; only the text on either side of it
            // is.
            EXPECT_EQ(
                warnings[0].rfind(
                    "Progress cannot be saved: could not create the data directory \"" + blocked.string() + "\" (", 0),
                0u)
                << warnings[0];
            EXPECT_TRUE(warnings[0].ends_with("); changes are kept for this run only")) << warnings[0];
            EXPECT_EQ(store.warning(), linesAt(LogLevel::Warning).at(0));
        }
    }
    EXPECT_EQ(readFile(blocked), "not a directory");
}

TEST_F(PreferenceStoreTest, PrefsFacadeUsesTheCurrentEngine) {
    Engine engine(config());
    Prefs::SetInt("GiveRate", 1);
    EXPECT_EQ(engine.get<PreferenceStore>().getInt("GiveRate"), 1);
    EXPECT_TRUE(Prefs::HasKey("GiveRate"));
    EXPECT_EQ(Prefs::GetInt("Coins", 4), 4);
}

// A store that is healthy but cannot be written is never moved aside or changed: its values are
// read, the run's writes are kept and retried, and one warning (log and stderr) says so.
class UnwritableStoreTest : public ::testing::Test {
protected:
    void SetUp() override { Log::clear(); }

    static EngineConfig configFor(const fs::path& dataDir) {
        EngineConfig c;
        c.dataDir = dataDir.string();
        return c;
    }

    // The engine is closed on return, so the values are saved and no file is open when a test then
    // fills the disk or makes it read-only.
    static void seed(const fs::path& dataDir) {
        Engine engine(configFor(dataDir));
        engine.get<PreferenceStore>().setInt("Coins", 123);
        engine.get<PreferenceStore>().setInt("Unlock_Lab", 1);
    }

    // The one warning, in the log, on stderr and behind warning().
    static void expectOneWarning(PreferenceStore& store, const std::string& stderrText, const std::string& mentions) {
        // The caller must start capturing stderr before the store is opened, because the warning
        // may come at opening or at the first failed write. A failed ASSERT here ends only this
        // helper.
        auto warnings = linesAt(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].rfind("Progress cannot be saved: ", 0), 0u) << warnings[0];
        EXPECT_NE(warnings[0].find(mentions), std::string::npos) << warnings[0];
        EXPECT_EQ(store.warning(), warnings[0]);
        EXPECT_NE(stderrText.find(warnings[0]), std::string::npos) << stderrText;
        EXPECT_EQ(store.status(), PreferenceStore::Status::NotSaving);
        EXPECT_FALSE(store.persistent());
        EXPECT_TRUE(errorLines().empty());
    }
};

class FullDiskTest : public UnwritableStoreTest, public ::testing::WithParamInterface<bool> {};

// The parameter chooses whether the disk is full before the store opens or fills up while it is in
// use. Either way the store starts from Coins 123 and Unlock_Lab 1, so the later checks are
// shared.
TEST_P(FullDiskTest, KeepsTheStoreReadsItAndSavesOnceThereIsRoom) {
    const bool fullAtStart = GetParam();
    scratch::Disk disk(256 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << "no full-disk test: " << disk.why();
    const fs::path data = disk.dir() / "data";
    const fs::path file = data / PreferenceStore::kFileName;
    // Declared after the disk, so on every way out the engine closes its files before the
    // filesystem is unmounted.
    std::unique_ptr<Engine> engine;
    if (fullAtStart) {
        seed(data);
        disk.fill();
        Log::clear();
    }
    testing::internal::CaptureStderr();
    engine = std::make_unique<Engine>(configFor(data));
    auto& store = engine->get<PreferenceStore>();
    if (!fullAtStart) {
        store.setInt("Coins", 123);
        store.setInt("Unlock_Lab", 1);
        disk.fill();
    }
    // Read once the disk is full and before any write fails, so a later difference can come only
    // from the failed writes.
    const std::string before = readFile(file);
    store.setInt("Coins", 173);
    store.setInt("Unlock_BasketBall", 1);
    // A second value for a key already waiting: the newer 174 must win now and also after the
    // reopening below.
    store.setInt("Coins", 174);
    expectOneWarning(store, testing::internal::GetCapturedStderr(),
                     fullAtStart ? "cannot be written" : "could not save preference \"Coins\"");
    EXPECT_EQ(store.getInt("Coins"), 174);
    EXPECT_EQ(store.getInt("Unlock_Lab"), 1);
    EXPECT_EQ(store.getInt("Unlock_BasketBall"), 1);
    EXPECT_TRUE(readFile(file) == before) << "the store's file changed";
    EXPECT_FALSE(anyMovedAside(data));

    disk.freeSpace();
    // Space alone is not expected to change the status; this new write gives the store its chance
    // to retry. The waiting Coins and Unlock_BasketBall must be saved along with it, which the
    // reopened store confirms.
    store.setInt("Unlock_Drawing", 1);
    EXPECT_EQ(store.status(), PreferenceStore::Status::Saving);
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.warning(), "");
    EXPECT_TRUE(Log::contains("Preference store \"" + file.string() + "\": progress is saved again"));
    engine.reset();

    Log::clear();
    Engine reopened(configFor(data));
    auto& again = reopened.get<PreferenceStore>();
    EXPECT_EQ(again.getInt("Coins"), 174);
    EXPECT_EQ(again.getInt("Unlock_Lab"), 1);
    EXPECT_EQ(again.getInt("Unlock_BasketBall"), 1);
    EXPECT_EQ(again.getInt("Unlock_Drawing"), 1);
    // No line at any level may appear, so the recovered store opens like one that never failed.
    EXPECT_TRUE(Log::lines().empty());
}

INSTANTIATE_TEST_SUITE_P(When, FullDiskTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "FullAtStart" : "FillsDuringTheRun"; });

// Leaves committed values in the log beside the file, as a store killed mid-run does, with no
// index file: readers that cannot create one must still see them.
void leaveValueInLog(const fs::path& file, const char* key, int value) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // SQLite normally copies the log into the database and deletes it when the last connection
    // closes. This option, with automatic checkpoints off below, leaves the update in the log
    // alone.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Key and value are pasted in unescaped, so the key must not contain a quote. An UPDATE does
    // nothing for a missing row, so the store must have been seeded with the key first.
    const std::string sql =
        "PRAGMA wal_autocheckpoint=0; UPDATE prefs SET value = " + std::to_string(value) + " WHERE key = '" + key + "'";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    fs::remove(file.string() + "-shm");
    // file_size throws when the log does not exist, so a store that is not in write-ahead mode
    // fails here instead of weakening the test.
    ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);
}

class ReadOnlyStoreTest : public UnwritableStoreTest, public ::testing::WithParamInterface<bool> {};

// With the parameter set, the file still says 123 and only the log says 456, so a reader that
// ignored the log would return the older value.
TEST_P(ReadOnlyStoreTest, ReadsTheSavedValuesAndChangesNothing) {
    const bool valueInLog = GetParam();
    // Root writes through permissions, so it gets a filesystem mounted read-only instead.
    scratch::Disk disk(1024 * 1024);
    fs::path root;
    std::string pattern = (fs::temp_directory_path() / "prefs_ro.XXXXXX").string();
    if (disk.mounted()) {
        root = disk.dir();
    } else if (::geteuid() != 0) {
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    } else {
        GTEST_SKIP() << "no read-only test: " << disk.why();
    }
    const fs::path data = root / "data";
    const fs::path file = data / PreferenceStore::kFileName;
    seed(data);
    if (valueInLog) leaveValueInLog(file, "Coins", 456);
    const std::string before = readFile(file);
    const std::string log = readFile(file.string() + "-wal");
    // Without a mount, only the directory loses its write permission: no file can be created
    // beside the store, though the files already there keep their own permissions.
    if (disk.mounted())
        ASSERT_TRUE(disk.setReadOnly(true));
    else
        fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
    Log::clear();
    {
        testing::internal::CaptureStderr();
        Engine engine(configFor(data));
        auto& store = engine.get<PreferenceStore>();
        EXPECT_EQ(store.getInt("Coins"), valueInLog ? 456 : 123);
        EXPECT_EQ(store.getInt("Unlock_Lab"), 1);
        EXPECT_EQ(store.path(), file.string());
        store.setInt("Coins", 500);
        store.setInt("Unlock_Kitchen", 1);
        EXPECT_EQ(store.getInt("Coins"), 500);
        EXPECT_EQ(store.getInt("Unlock_Kitchen"), 1);
        expectOneWarning(store, testing::internal::GetCapturedStderr(), "its saved values are read");
    }
    // The engine is closed by now. Write access has to return before the directory can be deleted
    // at the end.
    if (disk.mounted())
        ASSERT_TRUE(disk.setReadOnly(false));
    else
        fs::permissions(data, fs::perms::owner_all);
    EXPECT_TRUE(readFile(file) == before) << "the store's file changed";
    EXPECT_TRUE(readFile(file.string() + "-wal") == log) << "its log changed";
    EXPECT_FALSE(anyMovedAside(data));
    // A mounted disk cleans up after itself in its destructor, so only the plain directory is
    // removed here.
    if (!disk.mounted()) fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Log, ReadOnlyStoreTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ValueInLog" : "Checkpointed"; });

TEST_F(PreferenceStoreTest, ADirectoryInTheFilesPlaceIsLeftAlone) {
    fs::create_directory(file);
    writeFile(file / "inside", "kept");
    testing::internal::CaptureStderr();
    Engine engine(config());
    auto& store = engine.get<PreferenceStore>();
    store.setInt("Coins", 5);
    EXPECT_EQ(store.getInt("Coins"), 5);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(linesAt(LogLevel::Warning).size(), 1u);
    EXPECT_NE(linesAt(LogLevel::Warning)[0].find("could not be opened (it is a directory)"), std::string::npos);
    EXPECT_NE(err.find(store.warning()), std::string::npos);
    EXPECT_EQ(store.status(), PreferenceStore::Status::NotSaving);
    EXPECT_EQ(readFile(file / "inside"), "kept");
    // Exactly one entry, the file written above, so the store created nothing inside the
    // directory.
    EXPECT_EQ(std::distance(fs::directory_iterator(file), fs::directory_iterator()), 1);
    EXPECT_FALSE(anyMovedAside(dir));
}

// A writer process is SIGKILLed; every write it acknowledged (setInt had returned) must be in
// the reopened store, with at most the one write in flight there besides.
struct KillCase {
    const char* name;
    int writes;
    // The number of acknowledged writes to wait for before the kill.
    int killAfter;
    // Matters when killAfter equals writes, as in 100 of 100: the writer must still be running
    // when the signal comes, and the test expects it not to have finished.
    bool holdAtEnd;
};

class KilledWriterTest : public PreferenceStoreTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KilledWriterTest, KeepsEveryAcknowledgedWrite) {
    const KillCase& k = GetParam();
    storekill::Plan plan;
    plan.seed = 42;
    plan.writes = k.writes;
    plan.keyCount = 8;
    plan.holdAtEnd = k.holdAtEnd;
    // Starts empty and is filled by verify; its size is then compared with the 8 keys of the plan.
    std::map<std::string, int> expected;

    storekill::Round round = storekill::killRound(dir.string(), plan, k.killAfter);
    ASSERT_EQ(round.error, "");
    EXPECT_FALSE(round.finished);
    // The writer keeps going until the signal lands, so more writes than killAfter may have been
    // acknowledged.
    EXPECT_GE(round.acked, k.killAfter);
    storekill::Check check = storekill::verify(dir.string(), plan, round.acked, expected);
    EXPECT_EQ(check.error, "");
    // Every key got written at least once before the kill, so none may be missing.
    EXPECT_EQ(expected.size(), 8u);
}

// MidBurst stops the writer after about 100 of 2,000 writes, while it is still busy. The other
// case kills it after its last write but before the store is closed, so nothing may depend on a
// clean shutdown.
INSTANTIATE_TEST_SUITE_P(Cases, KilledWriterTest,
                         ::testing::Values(KillCase{"MidBurst", 2000, 100, false},
                                           KillCase{"AfterBurstStoreNeverClosed", 100, 100, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
