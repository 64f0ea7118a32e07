/*
 * Checks the order in which the engine wakes, starts, updates, disables and destroys components,
 * and how objects, handles, scenes and lookups behave around those moments. Recorder components
 * append each callback to one shared list; a test drives the engine with step() and compares the
 * list with the exact sequence it expects. Hooks on a recorder let a test change the scene from
 * inside a callback, where ordering matters most. Destruction and queued scene loads take effect
 * during step(), so many tests check state both before and after it.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/registry/schema/Schema.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Shared by all recorders, so entries from different objects fall into one overall order. It
// outlives a single test: the fixture clears it in SetUp, while a plain TEST has to clear it
// itself if it reads it.
std::vector<std::string> g_calls;

// Records every callback as "name:Callback".
class Recorder : public Behaviour {
public:
    explicit Recorder(std::string l = "") : label(std::move(l)) {}
    std::string label;
    // The optional hooks run after their callback has been recorded, so whatever a hook triggers
    // appears later in the list. An unset hook is skipped.
    std::function<void(Recorder&)> onUpdate;
    std::function<void(Recorder&)> onAwake;
    std::function<void(Recorder&)> onStart;
    std::function<void(Recorder&)> onDestroy;
    void Awake() override {
        g_calls.push_back(label + ":Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { g_calls.push_back(label + ":OnEnable"); }
    void Start() override {
        g_calls.push_back(label + ":Start");
        if (onStart) onStart(*this);
    }
    void Update() override {
        g_calls.push_back(label + ":Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { g_calls.push_back(label + ":LateUpdate"); }
    void OnDisable() override { g_calls.push_back(label + ":OnDisable"); }
    void OnDestroy() override {
        g_calls.push_back(label + ":OnDestroy");
        if (onDestroy) onDestroy(*this);
    }
    void OnApplicationQuit() override { g_calls.push_back(label + ":Quit"); }
};

Recorder* addRecorder(SceneObject* o, const std::string& label) { return o->addComponent<Recorder>(label); }

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    Engine engine;
};

// Returns the calls recorded so far and empties the list, so each expectation covers only what
// happened since the previous take(). Calling it without using the result discards setup noise.
std::vector<std::string> take() {
    auto out = g_calls;
    g_calls.clear();
    return out;
}

// Waking goes object by object: both components of A get Awake, then both get OnEnable, and only
// then is B touched. Start, Update and LateUpdate go phase by phase instead, each finishing across
// A and B before the next begins.
TEST_F(LifecycleTest, SceneLoadRunsAwakeEnableThenStartBeforeFirstUpdate) {
    engine.registerScene("S", [](Engine& e, Scene&) {
        auto* a = e.createObject("A");
        addRecorder(a, "a1");
        addRecorder(a, "a2");
        auto* b = e.createObject("B", &a->transform());
        addRecorder(b, "b");
        // Built objects stay asleep until the whole scene is built.
        EXPECT_TRUE(g_calls.empty());
    });
    ASSERT_TRUE(engine.loadSceneNow("S"));
    EXPECT_EQ(take(), (std::vector<std::string>{"a1:Awake", "a2:Awake", "a1:OnEnable", "a2:OnEnable", "b:Awake",
                                                "b:OnEnable"}));
    engine.step();
    EXPECT_EQ(take(), (std::vector<std::string>{"a1:Start", "a2:Start", "b:Start", "a1:Update", "a2:Update", "b:Update",
                                                "a1:LateUpdate", "a2:LateUpdate", "b:LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveAtLoadWakesOnFirstActivation) {
    auto* o = engine.createObject("O");
    // Deactivated before the recorder is added, because a component added to an active object gets
    // Awake at once. The step that follows then shows that an inactive object gets no callbacks.
    o->setActive(false);
    addRecorder(o, "r");
    engine.step();
    EXPECT_TRUE(take().empty());
    o->setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    engine.step();
    EXPECT_EQ(take(), (std::vector<std::string>{"r:Start", "r:Update", "r:LateUpdate"}));
    o->setActive(false);
    o->setActive(true);
    // Awake and Start run once; enable callbacks every time.
    EXPECT_EQ(take(), (std::vector<std::string>{"r:OnDisable", "r:OnEnable"}));
}

TEST_F(LifecycleTest, RuntimeComponentGetsAwakeAtOnceAndStartNextFrame) {
    auto* o = engine.createObject("O");
    auto* host = addRecorder(o, "host");
    engine.step();
    take();
    host->onUpdate = [](Recorder& self) {
        // The count check makes the hook add "late" once only; without it every Update would add
        // another recorder. "late" gets no Update or LateUpdate in the frame that created it,
        // since its Start waits for the next one.
        if (self.gameObject().getComponents<Recorder>().size() == 1) addRecorder(&self.gameObject(), "late");
    };
    engine.step();
    EXPECT_EQ(take(), (std::vector<std::string>{"host:Update", "late:Awake", "late:OnEnable", "host:LateUpdate"}));
    engine.step();
    EXPECT_EQ(take(), (std::vector<std::string>{"late:Start", "host:Update", "late:Update", "host:LateUpdate",
                                                "late:LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyDuringUpdateTakesEffectAtFrameEndAndStopsCallbacks) {
    auto* a = engine.createObject("A");
    auto* killer = addRecorder(a, "killer");
    auto* b = engine.createObject("B");
    addRecorder(b, "victim");
    // The raw pointer b must not be used once the frame has ended, so a handle is what shows that
    // the object is gone.
    Ref<SceneObject> bref(b);
    engine.step();
    take();
    // A was created before B, so the killer's Update comes first and marks the victim before its
    // own turn. Were the order reversed, the victim would still record an Update in this frame.
    killer->onUpdate = [b](Recorder& self) { self.engine().destroy(b); };
    engine.step();
    // The victim's Update is skipped once it is marked; it still gets its goodbye callbacks.
    EXPECT_EQ(take(),
              (std::vector<std::string>{"killer:Update", "killer:LateUpdate", "victim:OnDisable", "victim:OnDestroy"}));
    EXPECT_FALSE(bref);
}

TEST_F(LifecycleTest, DisablingComponentStopsUpdatesButNotItsObject) {
    auto* o = engine.createObject("O");
    auto* r = addRecorder(o, "r");
    engine.step();
    take();
    r->setEnabled(false);
    engine.step();
    EXPECT_EQ(take(), (std::vector<std::string>{"r:OnDisable"}));
    r->setEnabled(true);
    engine.step();
    // No second Start: the component had already started before it was disabled.
    EXPECT_EQ(take(), (std::vector<std::string>{"r:OnEnable", "r:Update", "r:LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentDisabledBeforeStartStartsWhenEnabled) {
    auto* o = engine.createObject("O");
    auto* r = addRecorder(o, "r");
    // Awake and OnEnable have already run by now, but Start has not. The disabled frame must not
    // use up the pending Start, which arrives after the next OnEnable and before the first Update.
    r->setEnabled(false);
    engine.step();
    take();
    r->setEnabled(true);
    engine.step();
    EXPECT_EQ(take(), (std::vector<std::string>{"r:OnEnable", "r:Start", "r:Update", "r:LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildrenFirst) {
    auto* p = engine.createObject("P");
    addRecorder(p, "p");
    auto* c = engine.createObject("C", &p->transform());
    addRecorder(c, "c");
    take();
    p->setActive(false);
    // The child's own flag stays set; only its effective state follows the parent. That is why the
    // two queries disagree here.
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_TRUE(c->activeSelf());
    EXPECT_EQ(take(), (std::vector<std::string>{"c:OnDisable", "p:OnDisable"}));
}

// Lists children in sibling order by name, so a test can describe the expected survivors without
// touching pointers to destroyed objects.
std::vector<std::string> childNames(SceneObject* o) {
    std::vector<std::string> out;
    for (Transform* t : o->transform().children()) out.push_back(t->gameObject().name());
    return out;
}

TEST_F(LifecycleTest, DestroyedSubtreeSaysGoodbyeChildrenFirstWithItsHierarchyStillWhole) {
    auto* root = engine.createObject("R");
    auto* a = engine.createObject("A", &root->transform());
    auto* b = engine.createObject("B", &root->transform());
    auto* c = engine.createObject("C", &root->transform());
    auto* b1 = engine.createObject("B1", &b->transform());
    auto* b2 = engine.createObject("B2", &b->transform());
    for (SceneObject* o : {a, b, c, b1, b2}) addRecorder(o, o->name());
    Ref<SceneObject> b1ref(b1);
    // Both values are needed: childrenDying starts true and would stay true if the loop saw no
    // children, so the count proves that B1 and B2 were still attached when B got its OnDestroy.
    size_t childrenSeen = 0;
    bool childrenDying = true;
    b->getComponent<Recorder>()->onDestroy = [&](Recorder& self) {
        for (Transform* t : self.transform().children()) {
            ++childrenSeen;
            childrenDying = childrenDying && t->gameObject().isDestroying();
        }
    };
    engine.step();
    take();
    engine.destroy(b);
    engine.destroy(b1);  // already going with its parent: once only
    engine.step();
    // B's subtree is marked before the step, so only A and C update. The goodbyes then run from
    // the last sibling to the first and from children to parent: B2, B1, B. Each object finishes
    // OnDisable and OnDestroy before the next one begins.
    EXPECT_EQ(take(),
              (std::vector<std::string>{"A:Update", "C:Update", "A:LateUpdate", "C:LateUpdate", "B2:OnDisable",
                                        "B2:OnDestroy", "B1:OnDisable", "B1:OnDestroy", "B:OnDisable", "B:OnDestroy"}));
    EXPECT_EQ(childrenSeen, 2u);
    EXPECT_TRUE(childrenDying);
    EXPECT_FALSE(b1ref);
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"A", "C"}));
}

TEST_F(LifecycleTest, ObjectsMadeOrMovedWhileAParentIsDestroyedAreNotLeftDangling) {
    auto* root = engine.createObject("R");
    auto* keep = engine.createObject("Keep", &root->transform());
    auto* doomed = engine.createObject("Doomed", &root->transform());
    auto* inner = engine.createObject("Inner", &doomed->transform());
    Ref<SceneObject> late;
    Ref<SceneObject> note;
    // The hook runs during the frame-end sweep and tries three things: a new child under the dying
    // object, which must go too; a new root object, which must survive; and moving a dying child
    // under a living parent, which must not save it.
    addRecorder(doomed, "doomed")->onDestroy = [&](Recorder& self) {
        late = Ref<SceneObject>(self.engine().createObject("Late", &self.transform()));
        note = Ref<SceneObject>(self.engine().createObject("Note"));
        inner->transform().setParent(&keep->transform());
    };
    engine.destroy(doomed);
    engine.step();
    EXPECT_FALSE(late);
    ASSERT_TRUE(note);
    EXPECT_FALSE(note->isDestroying());
    // The dying child that moved out still goes; the survivor does not keep it.
    EXPECT_EQ(engine.find("Inner"), nullptr);
    EXPECT_TRUE(childNames(keep).empty());
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"Keep"}));
}

TEST(TeardownTest, DeepChainsGoWithoutRecursion) {
    Engine engine;
    // Builds one chain 200000 levels deep, each object the child of the one before, and returns
    // the top with a handle to the bottom. Teardown that called itself once per level could
    // exhaust the stack at this depth.
    auto chain = [&] {
        Transform* parent = nullptr;
        SceneObject* top = nullptr;
        for (int i = 0; i < 200000; ++i) {
            SceneObject* o = engine.createObject("L", parent);
            if (!top) top = o;
            parent = &o->transform();
        }
        return std::pair(top, Ref<SceneObject>(&parent->gameObject()));
    };
    auto [top, bottom] = chain();
    engine.destroy(top);
    engine.step();
    // The handle is to the far end of the chain, so reading null shows that the sweep went all the
    // way down.
    EXPECT_FALSE(bottom);
    chain();  // left for the engine's own teardown
}

TEST_F(LifecycleTest, QuitCallsOnApplicationQuitThenStops) {
    auto* o = engine.createObject("O");
    addRecorder(o, "r");
    engine.step();
    take();
    engine.requestQuit();
    engine.step();
    auto calls = take();
    ASSERT_FALSE(calls.empty());
    // Only the last call is pinned down, so other callbacks may still run in the quitting frame as
    // long as Quit comes after them. The next step must then record nothing.
    EXPECT_EQ(calls.back(), "r:Quit");
    EXPECT_TRUE(engine.stopped());
    engine.step();
    EXPECT_TRUE(take().empty());
}

TEST(HandleTest, RefsReadNullAfterDestructionAndStaleSlotsStayNull) {
    Engine engine;
    auto* o = engine.createObject("O");
    auto* r = o->addComponent<Recorder>();
    Ref<SceneObject> ro(o);
    Ref<Recorder> rr(r);
    // A handle to a derived component converts to one of its base type, and as<>() goes back. Both
    // name the same component, so the converted one must also read null after destruction.
    Ref<Component> base = rr;
    EXPECT_EQ(base.get(), r);
    EXPECT_EQ(base.as<Recorder>().get(), r);
    engine.destroy(o);
    EXPECT_TRUE(ro);  // still there until the frame ends
    engine.step();
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rr);
    EXPECT_FALSE(base);
    // A new object may reuse the slot; the old handle must not see it.
    auto* fresh = engine.createObject("Fresh");
    EXPECT_FALSE(ro);
    EXPECT_EQ(Ref<SceneObject>(fresh).get(), fresh);
    EXPECT_TRUE(ro == nullptr);
}

TEST(SceneTest, SingleLoadReplacesScenesButKeepsSurvivors) {
    Engine engine;
    g_calls.clear();
    engine.registerScene("One", [](Engine& e, Scene&) { addRecorder(e.createObject("Keeper"), "keep"); });
    engine.registerScene("Two", [](Engine& e, Scene&) { e.createObject("InTwo"); });
    engine.setBuildList({"One", "Two"});
    ASSERT_TRUE(engine.loadSceneNow("One"));
    // Made while scene One is active, so it goes when One is replaced. Keeper belongs to the same
    // scene but is exempted by the next line.
    engine.createObject("Plain");
    engine.dontDestroyOnLoad(engine.find("Keeper"));
    // Index 1 is "Two" in the build list set above. The load is only queued here and happens
    // during step().
    engine.loadScene(1);
    EXPECT_EQ(engine.activeSceneName(), "One");  // not before the frame ends
    engine.step();
    EXPECT_EQ(engine.activeSceneName(), "Two");
    EXPECT_NE(engine.find("Keeper"), nullptr);
    EXPECT_EQ(engine.find("Plain"), nullptr);
    EXPECT_NE(engine.find("InTwo"), nullptr);
    EXPECT_EQ(engine.activeScene()->buildIndex(), 1);
}

TEST(SceneTest, AdditiveLoadAndUnloadCompleteByNextFrame) {
    Engine engine;
    engine.registerScene("Base", [](Engine& e, Scene&) { e.createObject("B"); });
    engine.registerScene("Mini", [](Engine& e, Scene&) { e.createObject("M"); });
    int hooks = 0;
    engine.addSceneLoadedHook([&](Scene& s, LoadSceneMode m) {
        if (s.name() == "Mini") {
            EXPECT_EQ(m, LoadSceneMode::Additive);
        }
        ++hooks;
    });
    engine.loadSceneNow("Base");
    engine.loadScene("Mini", LoadSceneMode::Additive);
    engine.step();
    EXPECT_NE(engine.find("M"), nullptr);
    EXPECT_NE(engine.find("B"), nullptr);
    EXPECT_EQ(engine.activeSceneName(), "Base");
    engine.unloadSceneAsync("Mini");
    engine.step();
    EXPECT_EQ(engine.find("M"), nullptr);
    EXPECT_NE(engine.find("B"), nullptr);
    // One call for Base through loadSceneNow and one for the additive Mini; unloading Mini adds
    // none.
    EXPECT_EQ(hooks, 2);
}

TEST(SceneTest, UnknownSceneIsLoggedAndNothingChanges) {
    Engine engine;
    engine.registerScene("Base", [](Engine& e, Scene&) { e.createObject("B"); });
    engine.loadSceneNow("Base");
    Log::clear();
    engine.loadScene("Nowhere");
    // No build list was set on this engine, so index 7 matches no scene. Each of the two bad
    // requests has to leave a log line.
    engine.loadScene(7);
    engine.step();
    EXPECT_EQ(engine.activeSceneName(), "Base");
    ASSERT_GE(Log::lines().size(), 2u);
    EXPECT_NE(Log::lines()[0].text.find("Nowhere"), std::string::npos);
}

TEST(FindTest, ByNameTagTypeAndPath) {
    Engine engine;
    auto* root = engine.createObject("Canvas");
    auto* panel = engine.createObject("Panel", &root->transform());
    auto* button = engine.createObject("Button", &panel->transform());
    button->setTag("Player");
    button->addComponent<Recorder>();
    auto* hidden = engine.createObject("Hidden", &panel->transform());
    hidden->setActive(false);
    EXPECT_EQ(engine.find("Button"), button);
    // Lookup by name skips inactive objects, while lookup by path still reaches them, with or
    // without the leading slash.
    EXPECT_EQ(engine.find("Hidden"), nullptr);
    EXPECT_EQ(engine.findPath("/Canvas/Panel/Hidden"), hidden);
    EXPECT_EQ(engine.findPath("Canvas/Panel"), panel);
    EXPECT_EQ(engine.findPath("/Canvas/Nope"), nullptr);
    EXPECT_EQ(engine.findWithTag("Player"), button);
    EXPECT_EQ(&engine.findObjectOfType<Recorder>()->gameObject(), button);
    EXPECT_EQ(button->path(), "/Canvas/Panel/Button");
    EXPECT_EQ(button->transform().siblingIndex(), 0);
    // Button was created first and had index 0; moving Hidden to the front pushes it to 1.
    hidden->transform().setAsFirstSibling();
    EXPECT_EQ(button->transform().siblingIndex(), 1);
}

}  // namespace
