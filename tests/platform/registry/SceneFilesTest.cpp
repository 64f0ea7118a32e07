/*
 * Loads scenes from JSON text and from a folder on disk, then checks the objects built and the
 * problems reported. Loading does not stop at a bad value: the result lists each problem with its
 * line, and the valid rest is still created. One group of tests passes text straight to
 * loadSceneText. The other writes a temporary content folder and goes through installSceneFiles
 * and the engine, or through checkScenes, which only reports. The journal and the log are shared
 * by the process, so SetUp empties both before each test.
 */
#include "platform/registry/loader/SceneFiles.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/registry/LoaderFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace platform;
using namespace loadertest;
namespace fs = std::filesystem;

namespace {

// Gives each test its own engine, so the paths a test looks up cannot match objects left by
// another.
class SceneFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerLoaderTestTypes();
        journal().clear();
        Log::clear();
    }
    // "t.json" is only a label: nothing is read from disk, but the name comes back at the front of
    // each problem's text.
    SceneLoadResult load(const std::string& text, SceneLoadOptions options = {}) {
        return loadSceneText(engine, text, "t.json", options);
    }
    // Gives null both when the path finds nothing and when the object lacks a T, so assert on the
    // result before using it.
    template <class T>
    T* on(const std::string& path) {
        SceneObject* o = engine.findPath(path);
        return o ? o->getComponent<T>() : nullptr;
    }
    Engine engine;
};

// Joined problem texts, printed by a failed check so that the cause can be read from the test
// output.
std::string dump(const SceneLoadResult& r) {
    std::string out;
    for (auto& p : r.problems) out += p.text() + "\n";
    return out;
}

// One faulty scene text and the single problem it must give. The line counts from 1 within the
// text.
struct Broken {
    const char* what;
    std::string text;
    int line;
    std::string message;  // a part of the one expected problem
    // Used by the one case about scene names, where the text declares Menu2 while Menu is
    // expected.
    std::string expectName = {};
};

TEST_F(SceneFilesTest, EachBrokenSnippetGivesOneProblemOnItsLine) {
    const std::string probeOn = R"({"objects": [{"name": "A", "components": [{"type": "Probe",)";
    // Order does not matter, as each case is loaded on its own. The two large enum values are
    // chosen for what 32 bits would make of them: 4294967296 would wrap to 0 (Calm) and 4294967297
    // to 1 (Happy), so both must be refused before they are narrowed.
    const std::vector<Broken> cases = {
        {"missing comma", "{\"objects\": [\n  {\"name\": \"A\"}\n  {\"name\": \"B\"}\n]}", 3, "expected ',' or ']'"},
        {"truncated", "{\"objects\": [\n  {\"name\": \"A\",\n", 3, "end of file"},
        {"unknown type", "{\"objects\": [\n  {\"name\": \"A\", \"components\": [\n    {\"type\": \"Prob\"}]}]}", 3,
         "/A: unknown component type 'Prob'; did you mean 'Probe'?"},
        {"unknown field", probeOn + "\n  \"cont\": 3}]}]}", 2,
         "unknown field 'cont' of Probe; did you mean 'count'? (fields: count, "},
        {"wrong value type", probeOn + "\n\n  \"count\": \"three\"}]}]}", 3,
         "/A: Probe.count: expected an integer, got string \"three\""},
        {"vector of two", probeOn + "\n  \"offset\": [1, 2]}]}]}", 2, "Probe.offset: expected a Vector3 of 3 numbers"},
        {"unknown path",
         "{\"objects\": [\n  {\"name\": \"Root\", \"children\": [{\"name\": \"Panel\"}]},\n"
         "  {\"name\": \"A\", \"components\": [{\"type\": \"Probe\",\n    \"buddy\": \"/Root/Pannel\"}]}]}",
         4, "Probe.buddy: no object at '/Root/Pannel'; did you mean '/Root/Panel'?"},
        {"relative path above the root", probeOn + "\n  \"buddy\": \"../Up\"}]}]}", 2, "climbs above the root"},
        {"component missing on the object",
         "{\"objects\": [{\"name\": \"B\", \"components\": [{\"type\": \"Sibling\"}]},\n"
         "  {\"name\": \"A\", \"components\": [{\"type\": \"Probe\",\n    \"peer\": \"/B\"}]}]}",
         3, "Probe.peer: object '/B' has no Probe"},
        {"unknown asset", probeOn + "\n  \"badge\": \"stra\"}]}]}", 2,
         "Probe.badge: unknown badge 'stra'; did you mean 'star'?"},
        {"unknown enum value", probeOn + "\n  \"mood\": \"Angry\"}]}]}", 2,
         "'Angry' is not a value of Mood (one of: Calm, Happy, Cross)"},
        {"unknown method", probeOn + "\n  \"onDone\": [\n    {\"target\": \"/A\", \"method\": \"Hti\"}]}]}]}", 3,
         "Probe.onDone[0]: no method 'Hti' on the components of /A; did you mean Probe.Hit?"},
        {"argument of the wrong kind",
         probeOn + "\n  \"onDone\": [{\"target\": \"/A\",\n    \"method\": \"Add\", \"arg\": \"two\"}]}]}]}", 3,
         "Probe.Add on /A takes an int argument, got string \"two\""},
        {"argument for a method without one",
         probeOn + "\n  \"onDone\": [{\"target\": \"/A\", \"method\": \"Hit\", \"arg\": 1}]}]}]}", 2,
         "takes no argument, got int 1"},
        {"arguments of the wrong kinds",
         probeOn + "\n  \"onDone\": [{\"target\": \"/A\",\n    \"method\": \"Move\", \"args\": [\"a\", 1]}]}]}]}", 3,
         "Probe.Move on /A takes 3 arguments (string, float, vector), got (string, int) [\"a\",1]"},
        {"arg and args both",
         probeOn +
             "\n  \"onDone\": [{\"target\": \"/A\", \"method\": \"Say\",\n    \"arg\": \"a\", \"args\": [\"b\"]}]}]}]}",
         3, "the binding of 'Say' gives both \"arg\" and \"args\"; keep one"},
        {"a key holding a newline", probeOn + "\n  \"co\\nunt\": 3}]}]}", 2, "unknown field 'co\nunt' of Probe"},
        {"bad field in an array of records",
         probeOn + "\n  \"route\": [\n    {\"at\": [0, 0, 0]},\n    {\"at\": [1, 0, 0], \"wiat\": 2}]}]}]}", 4,
         "Probe.route[1]: unknown field 'wiat' of Waypoint; did you mean 'wait'?"},
        {"misspelt object member", "{\"objects\": [\n  {\"name\": \"A\",\n   \"postion\": [1, 2, 3]}]}", 3,
         "unknown member 'postion' of object /A; did you mean 'position'?"},
        {"scene named unlike its file", "{\"name\": \"Menu2\",\n \"objects\": []}", 1,
         "declares the scene 'Menu2', but its file name makes it 'Menu'", "Menu"},
        {"objects missing", "{\"name\": \"S\"}", 1, "missing \"objects\""},
        // Numbers the field cannot hold: never silently infinite or wrapped into a legal value.
        {"float beyond range", probeOn + "\n  \"speed\": 1e300}]}]}", 2,
         "Probe.speed: 1e+300 is beyond the range of a float"},
        {"position beyond range", "{\"objects\": [\n  {\"name\": \"A\",\n   \"position\": [0, -1e300, 0]}]}", 3,
         "/A.position: -1e+300 is beyond the range of a float"},
        {"colour beyond range", probeOn + "\n  \"tint\": [1, 1, 1e39]}]}]}", 2, "Probe.tint: 1e+39 is beyond"},
        {"enum value past 32 bits", probeOn + "\n  \"mood\": 4294967296}]}]}", 2,
         "Probe.mood: 4294967296 is not a value of Mood"},
        {"enum value wrapping to a legal one", probeOn + "\n  \"mood\": 4294967297}]}]}", 2,
         "Probe.mood: 4294967297 is not a value of Mood"},
        {"argument beyond range",
         probeOn + "\n  \"onDone\": [{\"target\": \"/A\",\n    \"method\": \"Scale\", \"arg\": 1e300}]}]}]}", 3,
         "Probe.onDone[0].arg: 1e+300 is beyond the range of a float"},
        {"slash in a name", "{\"objects\": [\n  {\"name\": \"Root\", \"children\": [\n    {\"name\": \"Pan/el\"}]}]}",
         3, "the object name 'Pan/el' holds a '/'"},
        {"path matching two siblings",
         "{\"objects\": [\n  {\"name\": \"Lemon\"},\n  {\"name\": \"Lemon\"},\n"
         "  {\"name\": \"A\", \"components\": [{\"type\": \"Probe\",\n    \"buddy\": \"/Lemon\"}]}]}",
         5, "Probe.buddy: '/Lemon' matches more than one object (lines 2 and 3)"},
        {"relative path matching two siblings",
         "{\"objects\": [{\"name\": \"A\", \"children\": [\n  {\"name\": \"Lemon\"},\n  {\"name\": \"Lemon\"}],\n"
         "  \"components\": [{\"type\": \"Probe\", \"onDone\": [\n    {\"target\": \"./Lemon\", \"method\": "
         "\"Hit\"}]}]}]}",
         5, "Probe.onDone[0].target: './Lemon' matches more than one object (lines 2 and 3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each case: most cases create an object called A, and paths can reach
        // objects that are already loaded, so leftovers could satisfy or confuse a lookup.
        Engine scratch;
        SceneLoadOptions options;
        options.expectName = c.expectName;
        SceneLoadResult r = loadSceneText(scratch, c.text, "t.json", options);
        // Exactly one, so a fault must not set off follow-on problems. It is an ASSERT because the
        // lines below index problems[0].
        ASSERT_EQ(r.problems.size(), 1u) << dump(r);
        EXPECT_EQ(r.problems[0].line, c.line) << dump(r);
        // The message keeps a newline found in a key, as the 'co\nunt' case expects. Only text(),
        // checked below, has to be free of it.
        EXPECT_NE(r.problems[0].message.find(c.message), std::string::npos) << dump(r);
        // rfind with start position 0 can match only at the beginning, so this checks that the
        // text starts with "t.json:<line>: ".
        EXPECT_EQ(r.problems[0].text().rfind("t.json:" + std::to_string(c.line) + ": ", 0), 0u);
        // Whatever the file holds, a problem is one line of text.
        EXPECT_EQ(r.problems[0].text().find('\n'), std::string::npos) << dump(r);
    }
}

// A refers to B, which comes later in the text, and B refers back to A. The loader therefore
// cannot resolve paths while it creates objects one by one in file order.
TEST_F(SceneFilesTest, LoadsEveryKindOfValueWithForwardReferences) {
    SceneLoadResult r = load(R"({"name": "Main", "objects": [
  {"name": "A", "tag": "Player", "layer": 3, "position": [1, 2, 3], "rotation": {"z": 90}, "scale": [2, 2, 2],
   "components": [
     {"type": "Sibling", "value": 4},
     {"type": "Probe", "count": 5, "speed": 1.5, "flag": true, "label": "hi", "offset": {"y": 2},
      "tint": "#ff000080", "mood": "Cross", "buddy": "/B/C", "peer": "/B", "badge": "moon",
      "numbers": [1, 2, 3],
      "route": [{"at": [1, 0, 0], "marker": "/B", "wait": 0.5}, {"at": [2, 0, 0], "marker": "./Kid"}],
      "onDone": [{"target": "/B", "method": "Add", "arg": 2}, {"target": "/A", "method": "Ping"}]}
   ],
   "children": [{"name": "Kid", "active": false}]},
  {"name": "B", "components": [{"type": "Sibling"}, {"type": "Probe", "peer": "/A", "buddy": ".", "enabled": false}],
   "children": [{"name": "C"}]}
]})");
    // A text that failed to parse has no objects to look at, so this and the problem list are
    // checked before the lookups.
    ASSERT_TRUE(r.parsed);
    ASSERT_TRUE(r.problems.empty()) << dump(r);
    ASSERT_EQ(r.roots.size(), 2u);

    SceneObject* a = engine.findPath("/A");
    SceneObject* b = engine.findPath("/B");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->tag(), "Player");
    EXPECT_EQ(b->tag(), "Untagged");
    EXPECT_EQ(a->layer(), 3);
    EXPECT_EQ(a->transform().localPosition(), glm::vec3(1, 2, 3));
    // The file gives the rotation as {"z": 90} only; the axes left out need no entry.
    EXPECT_NEAR(a->transform().localEulerAngles().z, 90.f, 1e-3f);
    EXPECT_EQ(a->transform().localScale(), glm::vec3(2, 2, 2));
    EXPECT_FALSE(engine.findPath("/A/Kid")->activeSelf());

    auto* p = a->getComponent<Probe>();
    EXPECT_EQ(p->count, 5);
    EXPECT_FLOAT_EQ(p->speed, 1.5f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->label, "hi");
    // Written as {"y": 2}: the components not named stay 0.
    EXPECT_EQ(p->offset, glm::vec3(0, 2, 0));
    // The last two hex digits of #ff000080 are alpha: 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(p->tint.a, 128 / 255.f, 1e-6f);
    EXPECT_EQ(p->mood, Mood::Cross);
    EXPECT_EQ(p->badge, AssetCatalog::global().find(Badge::kKind, "moon"));
    EXPECT_EQ(p->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(a->getComponent<Sibling>()->value, 4);

    // Forward references were in place before anything woke.
    EXPECT_EQ(p->buddy.get(), engine.findPath("/B/C"));
    EXPECT_TRUE(p->buddyAtAwake);
    // The field's type picks the component: B's Probe, though a Sibling comes first.
    auto* bp = b->getComponent<Probe>();
    EXPECT_EQ(p->peer.get(), bp);
    EXPECT_EQ(bp->peer.get(), p);
    // "." is the object that holds the component, here B itself.
    EXPECT_EQ(bp->buddy.get(), b);
    EXPECT_FALSE(bp->enabled());

    ASSERT_EQ(p->route.size(), 2u);
    EXPECT_EQ(p->route[0].marker.get(), b);
    EXPECT_FLOAT_EQ(p->route[0].wait, 0.5f);
    EXPECT_EQ(p->route[1].at, glm::vec3(2, 0, 0));
    // "./Kid" starts from the object holding the component, so it means /A/Kid. That Kid is
    // inactive does not hide it.
    EXPECT_EQ(p->route[1].marker.get(), engine.findPath("/A/Kid"));

    ASSERT_EQ(p->onDone.size(), 2u);
    // Target /B has a Sibling first, but only its Probe has Add. The call gives 0 + 2 = 2 although
    // that Probe is disabled.
    EXPECT_TRUE(p->onDone[0].invoke());
    EXPECT_EQ(bp->lastAdded, 2);
    // Both components of A are candidates and only Sibling has Ping.
    EXPECT_TRUE(p->onDone[1].invoke());
    EXPECT_EQ(a->getComponent<Sibling>()->pings, 1);

    // Roots woke in file order, each after every field of the file was set.
    EXPECT_EQ(journal(), (std::vector<std::string>{"A:Awake", "A:OnEnable", "B:Awake"}));
}

// Two children called Lemon are legal as long as no path names them. The paths used here go up
// (".."), to the parent by name, or to the object itself ("./"), so none has two matches.
TEST_F(SceneFilesTest, SameNamedSiblingsLoadWhileNoPathHasToPickOne) {
    SceneLoadResult r = load(R"({"objects": [
  {"name": "Tray", "children": [
    {"name": "Lemon", "components": [{"type": "Probe", "buddy": ".."}]},
    {"name": "Lemon", "components": [{"type": "Probe", "buddy": "/Tray"}]}]},
  {"name": "A", "components": [{"type": "Probe", "buddy": "/Tray", "onDone": [{"target": "./", "method": "Hit"}]}]}
]})");
    EXPECT_TRUE(r.problems.empty()) << dump(r);
    SceneObject* tray = engine.findPath("/Tray");
    ASSERT_TRUE(tray);
    ASSERT_EQ(tray->transform().childCount(), 2);
    // The two lemons are reached through the parent's child list, since a path such as /Tray/Lemon
    // could not tell them apart.
    for (Transform* lemon : tray->transform().children())
        EXPECT_EQ(lemon->gameObject().getComponent<Probe>()->buddy.get(), tray);
    EXPECT_EQ(on<Probe>("/A")->buddy.get(), tray);
}

// Five faults of different kinds in one text. Each must be reported at its own line, and none may
// keep its neighbours from loading.
TEST_F(SceneFilesTest, CollectsEveryProblemAndLoadsWhatIsValid) {
    SceneLoadResult r = load(R"({"objects": [
  {"name": "A", "components": [{"type": "Probe",
    "count": "x",
    "speed": 2,
    "buddy": "/Nope",
    "numbers": [1, "two", 3],
    "onDone": [{"target": "/A", "method": "Hit"}, {"target": "/A", "method": "Nope"}]}]},
  {"name": "B", "components": [{"type": "Nothing"}, {"type": "Sibling", "value": 9}]}
]})");
    ASSERT_TRUE(r.parsed);
    std::vector<int> lines;
    for (auto& p : r.problems) lines.push_back(p.line);
    EXPECT_EQ(lines, (std::vector<int>{3, 5, 6, 7, 8})) << dump(r);

    auto* p = on<Probe>("/A");
    ASSERT_TRUE(p);
    // A refused value leaves the field at its default.
    EXPECT_EQ(p->count, 0);
    EXPECT_FLOAT_EQ(p->speed, 2.f);
    EXPECT_FALSE(p->buddy);
    // A bad element is left out of the list, so 3 moves up to index 1.
    EXPECT_EQ(p->numbers, (std::vector<int>{1, 3}));
    // Unlike a bad number, a binding with an unknown method keeps its place in the list, and its
    // invoke returns false.
    ASSERT_EQ(p->onDone.size(), 2u);
    EXPECT_TRUE(p->onDone[0].invoke());
    EXPECT_EQ(p->hits, 1);
    EXPECT_FALSE(p->onDone[1].invoke());
    // The unknown type ahead of it in the list cost only that one component.
    EXPECT_EQ(on<Sibling>("/B")->value, 9);
}

// /Keeper is nowhere in the loaded text, so the path has to be found among the engine's existing
// objects.
TEST_F(SceneFilesTest, ReferencesReachObjectsOfScenesAlreadyLoaded) {
    SceneObject* keeper = engine.createObject("Keeper");
    engine.dontDestroyOnLoad(keeper);
    SceneLoadResult r = load(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "buddy": "/Keeper"}]}]})");
    ASSERT_TRUE(r.problems.empty()) << dump(r);
    EXPECT_EQ(on<Probe>("/A")->buddy.get(), keeper);
}

// The order of adding matters: Sibling comes first, so it is asked first. Say, Scale and Move
// exist only on Probe, so those calls pass over it.
TEST_F(SceneFilesTest, BindingCallsTheFirstComponentWithAFittingMethod) {
    SceneObject* o = engine.createObject("O");
    auto* s = o->addComponent<Sibling>();
    auto* p = o->addComponent<Probe>();
    // A second registration after the one in SetUp; the bindings below must still find their
    // methods.
    registerLoaderTestTypes();

    EXPECT_TRUE((MethodBinding{o, "Hit", {}}.invoke()));
    // Sibling::Hit adds 100. The search ends there, which is why Probe's own Hit leaves hits at 0.
    EXPECT_EQ(s->pings, 100);
    EXPECT_EQ(p->hits, 0);
    EXPECT_TRUE((MethodBinding{o, "Say", std::string("hello")}.invoke()));
    EXPECT_EQ(p->said, "hello");
    // A float method takes a whole number; a text method does not take one.
    p->speed = 2.f;
    EXPECT_TRUE((MethodBinding{o, "Scale", 3}.invoke()));
    // 2 * 3, with the whole number 3 passed on as a float.
    EXPECT_FLOAT_EQ(p->speed, 6.f);
    EXPECT_FALSE((MethodBinding{o, "Say", 3}.invoke()));
    EXPECT_FALSE((MethodBinding{o, "Missing", {}}.invoke()));
    // Several arguments must fit exactly.
    EXPECT_TRUE((MethodBinding{o, "Move", {}, {std::string("go"), 1, glm::vec3(2, 3, 0)}}.invoke()));
    EXPECT_EQ(p->said, "go");
    // Move assigns speed anew: 1 + 2 + 3 = 6. The whole number 1 served as its float, and the
    // vector (2, 3, 0) was taken as its two-part one.
    EXPECT_FLOAT_EQ(p->speed, 6.f);
    // Two arguments for a method of three: refused, with no default filled in.
    EXPECT_FALSE((MethodBinding{o, "Move", {}, {std::string("go"), 1}}.invoke()));

    // Made while the target is alive and called after it is destroyed. The binding must notice
    // this and return false.
    MethodBinding gone{o, "Hit", {}};
    engine.destroy(o);
    engine.step();
    EXPECT_FALSE(gone.invoke());
}

// A content folder on disk, removed afterwards.
class ContentDir {
public:
    ContentDir() {
        static int counter = 0;
        // The process id separates test processes that run at the same time, and the counter
        // separates folders made within one process.
        dir_ =
            fs::temp_directory_path() / ("lh-loader-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(dir_ / "scenes");
    }
    ~ContentDir() {
        std::error_code ec;
        // The overload with an error code does not throw on a file system error, which matters
        // because an exception leaving a destructor ends the program.
        fs::remove_all(dir_, ec);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next call reads it. The parent folder must already exist.
    void write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
    std::string path() const { return dir_.string(); }
    std::string file(const std::string& rel) const { return (dir_ / rel).string(); }

private:
    fs::path dir_;
};

// Adds a content folder to the base fixture. It holds two scenes and a build list with a third
// name that has no file, so each test starts with two known problems.
class SceneFolderTest : public SceneFilesTest {
protected:
    SceneFolderTest() {
        content.write("scenes/build.json", "{\"scenes\": [\n  \"Boot\",\n  \"Menu\",\n  \"Gone\"\n]}");
        content.write("scenes/Boot.json", R"({"name": "Boot", "objects": [{"name": "Logo"}]})");
        content.write("scenes/Menu.json", R"({"name": "Menu", "objects": [
  {"name": "Title", "components": [{"type": "Probe", "count": 2}]},
  {"name": "Broken", "components": [{"type": "Probe", "count": 1.5}]}
]})");
    }
    ContentDir content;
};

TEST_F(SceneFolderTest, EngineLoadsByBuildIndexAndLogsProblemsWithFileAndLine) {
    installSceneFiles(engine, content.path());
    // The missing third scene keeps its place and is reported.
    EXPECT_EQ(engine.buildList(), (std::vector<std::string>{"Boot", "Menu", "Gone"}));
    // SetUp emptied the log before this test ran, so this one line comes from reading the build
    // list. The fault in Menu is not reported until that scene is loaded.
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_NE(Log::lines()[0].text.find("build.json:4: the build list names 'Gone'"), std::string::npos);

    // An index into the build list: 1 is Menu, 0 is Boot. The checks wait for a step after each
    // loadScene.
    engine.loadScene(1);
    engine.step();
    EXPECT_EQ(engine.activeSceneName(), "Menu");
    ASSERT_TRUE(on<Probe>("/Title"));
    EXPECT_EQ(on<Probe>("/Title")->count, 2);
    // The refused count costs only that field: the object is still there and active.
    EXPECT_TRUE(engine.findPath("/Broken")->activeInHierarchy());
    EXPECT_TRUE(Log::contains(content.file("scenes/Menu.json") +
                              ":3: /Broken: Probe.count: expected an integer, got number 1.5"));

    engine.loadScene(0);
    engine.step();
    EXPECT_EQ(engine.activeSceneName(), "Boot");
    EXPECT_TRUE(engine.findPath("/Logo"));
    // Title belonged to Menu, which Boot has replaced.
    EXPECT_FALSE(engine.findPath("/Title"));

    // Names that would leave the scenes folder are no scenes.
    content.write("outside.json", R"({"objects": []})");
    // The file was just written, so it is the name that is refused, not a missing file. Gone is
    // the opposite: a proper name without a file, even though the build list has it.
    EXPECT_FALSE(engine.hasScene("../outside"));
    EXPECT_FALSE(engine.hasScene("Gone"));
}

TEST_F(SceneFolderTest, CheckReportsEveryProblemAndExitsNonZero) {
    std::ostringstream all;
    // With no names given, the build list and the scenes in the folder are checked. The result is
    // 1 when there are problems and 0 when there are none.
    EXPECT_EQ(checkScenes(content.path(), {}, all), 1);
    std::string text = all.str();
    EXPECT_NE(text.find("build.json:4: "), std::string::npos) << text;
    EXPECT_NE(text.find("Menu.json:3: /Broken: Probe.count: expected an integer"), std::string::npos) << text;
    // The two problems are Gone in the build list and the count in Menu. Only Menu counts as a
    // faulty scene file, hence 1 of 2.
    EXPECT_NE(text.find("check: 2 problems (1 of 2 scene files)"), std::string::npos) << text;
    // Nothing of a checked scene runs.
    EXPECT_TRUE(journal().empty());

    std::ostringstream one;
    // Naming Boot limits the check to that scene, so neither the build list's missing entry nor
    // Menu's fault affects the result.
    EXPECT_EQ(checkScenes(content.path(), {"Boot"}, one), 0);
    EXPECT_EQ(one.str(), "check: 1 scene file, no problems\n");

    std::ostringstream named;
    // An entry may be a file path as well as a scene name. One that leads to no file is itself a
    // problem.
    EXPECT_EQ(checkScenes(content.path(), {content.file("scenes/Menu.json"), "Nowhere"}, named), 1);
    EXPECT_NE(named.str().find("Nowhere: no such scene file"), std::string::npos) << named.str();
}

}  // namespace
