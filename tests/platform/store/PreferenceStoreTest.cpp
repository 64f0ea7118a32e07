#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/PreferenceStore.h"
#include "store_stress/KillHarness.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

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

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string garbage(size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (auto& c : s) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return s;
}

std::vector<std::string> errorLines() {
    std::vector<std::string> out;
    for (const auto& l : Log::lines())
        if (l.level == LogLevel::Error) out.push_back(l.text);
    return out;
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "prefs_test.XXXXXX").string();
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
    nlohmann::json recorded = nlohmann::json::array();
    for (const auto& [key, value] : writes) {
        store.setInt(key, value);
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
    const char* name;
    std::function<void(const fs::path& file)> make;
};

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
    const bool isDir = fs::is_directory(file);
    const std::string before = isDir ? readFile(file / "inside") : readFile(file);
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

        EXPECT_TRUE((isDir ? readFile(aside / "inside") : readFile(aside)) == before) << "moved file changed";
        EXPECT_TRUE(readFile(aside.string() + "-wal") == wal) << "its log did not move with it unchanged";
        EXPECT_TRUE(store.persistent());
        EXPECT_EQ(store.getInt("Coins"), 0);
        store.setInt("Coins", 20);
    }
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
        Unreadable{"ForeignTable", makeForeignTable},
        Unreadable{"Directory",
                   [](const fs::path& f) {
                       fs::create_directory(f);
                       writeFile(f / "inside", "kept");
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceStoreTest, EveryCorruptCopyKeepsItsOwnName) {
    writeFile(file, garbage(2048, 4));
    {
        Engine engine(config());
        engine.get<PreferenceStore>().setInt("Coins", 1);
    }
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
    for (const std::string& dataDir : {std::string(), blocked.string()}) {
        Log::clear();
        EngineConfig c;
        c.dataDir = dataDir;
        Engine engine(c);
        auto& store = engine.get<PreferenceStore>();
        EXPECT_FALSE(store.persistent());
        EXPECT_TRUE(store.path().empty());
        store.setInt("Coins", 9);
        EXPECT_EQ(store.getInt("Coins"), 9);
        if (dataDir.empty()) {
            EXPECT_TRUE(errorLines().empty());
        } else {
            ASSERT_EQ(errorLines().size(), 1u);
            EXPECT_NE(errorLines()[0].find("could not create the data directory \"" + blocked.string() + "\""),
                      std::string::npos);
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

// A writer process is SIGKILLed; every write it acknowledged (setInt had returned) must be in
// the reopened store, with at most the one write in flight there besides.
struct KillCase {
    const char* name;
    int writes;
    int killAfter;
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
    std::map<std::string, int> expected;

    storekill::Round round = storekill::killRound(dir.string(), plan, k.killAfter);
    ASSERT_EQ(round.error, "");
    EXPECT_FALSE(round.finished);
    EXPECT_GE(round.acked, k.killAfter);
    storekill::Check check = storekill::verify(dir.string(), plan, round.acked, expected);
    EXPECT_EQ(check.error, "");
    // Every key got written at least once before the kill, so none may be missing.
    EXPECT_EQ(expected.size(), 8u);
}

INSTANTIATE_TEST_SUITE_P(Cases, KilledWriterTest,
                         ::testing::Values(KillCase{"MidBurst", 2000, 100, false},
                                           KillCase{"AfterBurstStoreNeverClosed", 100, 100, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
