/*
 * Supplies what the headless tests share: a component whose calls leave visible traces, its
 * registry entries, a scene builder and a fixture. SetUp registers the types and hands buildYard
 * to the engine as the scene Yard, but loads nothing; a test loads the scene itself or calls play,
 * whose runner starts the game. Scripts then act on HlGate by its registered names, and tests read
 * the outcome from its fields or from the returned text. Engine and runner are new for each test,
 * while the registry and the static counter last for the whole process.
 */
#pragma once

// A small scene built in code for the runner's tests, with one registered component type
// that has references, arrays, methods of each argument kind and a class-wide static.

#include "platform/backend/headless/Game.h"
#include "platform/backend/headless/Runner.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/registry/schema/Schema.h"
#include "platform/store/PreferenceStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hltest {

using namespace platform;

// A record inside a field, reached by `HlGate.slots[i].pizza`.
struct HlSlot {
    std::string pizza;
    std::vector<Ref<SceneObject>> toppings;
};

// Methods store, add or join their arguments into a few fields, so a test can tell from those
// fields that a call arrived with the right values.
class HlGate : public Behaviour {
public:
    std::vector<HlSlot> slots;
    Ref<SceneObject> door;
    std::vector<Ref<SceneObject>> keys;
    Ref<HlGate> partner;
    int opened = 0;
    float speed = 1.f;
    bool locked = false;
    std::string label = "gate";
    // Stays -1 until Awake runs, then keeps the preference as it was at that moment; later changes
    // to Coins do not show here.
    int coinsAtAwake = -1;
    bool onlineAtAwake = false;
    // Shared by all gates and not reset by SetUp, so a test that expects an absolute count should
    // call CloseAll or zero it first.
    static int openedTotal;

    int ticks = 0;
    // The default -1 never matches, since ticks starts at 0 and is raised before the comparison.
    int quitAt = -1;
    void Update() override {
        // QuitAt(3) on a new gate quits during its third Update. The test is for equality, so a
        // tick that has already passed does not trigger it.
        if (++ticks == quitAt) engine().get<Device>().quit();
    }
    void QuitAt(int tick) { quitAt = tick; }
    void Awake() override {
        coinsAtAwake = Prefs::GetInt("Coins");
        onlineAtAwake = engine().get<Device>().isReachable();
    }
    void Open() {
        ++opened;
        ++openedTotal;
        Log::info("Gate " + name() + " opened");
    }
    // Raises this gate's count only: OpenTimes(3) adds 3 to opened, leaves openedTotal alone and
    // logs nothing.
    void OpenTimes(int n) { opened += n; }
    void SetSpeed(float s) { speed = s; }
    void SetLocked(bool l) { locked = l; }
    void Rename(std::string s) { label = std::move(s); }
    // Several arguments of every kind.
    void Place(const std::string& what, int n, glm::vec2 at, bool lock) {
        // std::to_string prints six decimals for floats, so "box", 2 and (1, 2.5) give "box x2 at
        // 1.000000,2.500000".
        label = what + " x" + std::to_string(n) + " at " + std::to_string(at.x) + "," + std::to_string(at.y);
        locked = lock;
    }
    // Adds to the speed where SetSpeed replaces it: from the default 1, Grow(0.5) gives 1.5.
    void Grow(float seconds) { speed += seconds; }
    // As long as the tweening shortcuts' operations.
    void Tween(const std::string& what, float x, float y, float time, float delay, const std::string& ease,
               const std::string& func, const std::string& obj) {
        // Strings are joined in order and the four numbers are summed, so x 1, y 2, time 0.5 and
        // delay 0.25 leave a speed of 3.75.
        label = what + "/" + ease + "/" + func + "/" + obj;
        speed = x + y + time + delay;
    }
    static void CloseAll() { openedTotal = 0; }
};
// Being inline, this definition can sit in a header that several test sources include, and they
// all share one counter.
inline int HlGate::openedTotal = 0;

// SetUp calls this before each test while the registry is global, so registering the same names
// again must stay harmless. The strings are the names that selectors such as HlGate.keys[0] use;
// renaming a C++ member alone does not change them.
inline void registerTestTypes() {
    Registry::global().record<HlSlot>("HlSlot").field("pizza", &HlSlot::pizza).field("toppings", &HlSlot::toppings);
    Registry::global()
        .component<HlGate>("HlGate")
        .field("slots", &HlGate::slots)
        .field("door", &HlGate::door)
        .field("keys", &HlGate::keys)
        .field("partner", &HlGate::partner)
        .field("speed", &HlGate::speed)
        .field("label", &HlGate::label)
        .member("opened", &HlGate::opened)
        .member("ticks", &HlGate::ticks)
        .member("locked", &HlGate::locked)
        .member("coinsAtAwake", &HlGate::coinsAtAwake)
        .member("onlineAtAwake", &HlGate::onlineAtAwake)
        .statik("openedTotal", &HlGate::openedTotal)
        .method("Open", &HlGate::Open)
        .method("OpenTimes", &HlGate::OpenTimes)
        .method("SetSpeed", &HlGate::SetSpeed)
        .method("SetLocked", &HlGate::SetLocked)
        .method("Rename", &HlGate::Rename)
        .method("Place", &HlGate::Place)
        .method("Grow", &HlGate::Grow)
        .method("Tween", &HlGate::Tween)
        .method("QuitAt", &HlGate::QuitAt)
        .method("CloseAll", &HlGate::CloseAll);
}

// Yard:
//   Canvas            tag UI
//     Panel
//       Star          tag Pickup
//       Star          tag Pickup, inactive
//       Moon
//     Hidden          inactive
//       Inner
//   World
//     Gate            HlGate (door -> Door, keys -> [Moon, second Star], partner -> Gate2)
//     Door
//     Gate2           HlGate
inline void buildYard(Engine& e, Scene&) {
    // Creation order is child order, and selectors depend on it: Panel's children are the active
    // Star at 0, the inactive Star at 1 and Moon at 2.
    SceneObject* canvas = e.createObject("Canvas");
    canvas->setTag("UI");
    SceneObject* panel = e.createObject("Panel", &canvas->transform());
    SceneObject* star = e.createObject("Star", &panel->transform());
    star->setTag("Pickup");
    SceneObject* star2 = e.createObject("Star", &panel->transform());
    star2->setTag("Pickup");
    star2->setActive(false);
    SceneObject* moon = e.createObject("Moon", &panel->transform());
    SceneObject* hidden = e.createObject("Hidden", &canvas->transform());
    // Only Hidden is switched off; Inner is inactive through its parent.
    hidden->setActive(false);
    e.createObject("Inner", &hidden->transform());
    SceneObject* world = e.createObject("World");
    SceneObject* gate = e.createObject("Gate", &world->transform());
    SceneObject* door = e.createObject("Door", &world->transform());
    SceneObject* gate2 = e.createObject("Gate2", &world->transform());
    auto* g = gate->addComponent<HlGate>();
    auto* g2 = gate2->addComponent<HlGate>();
    // References are filled in once all the objects exist. The second gate's door, keys, partner
    // and slots stay empty.
    g->door = door;
    g->keys = {moon, star2};
    g->partner = g2;
    g->slots = {{"cheese", {star}}, {"olive", {moon, door}}};
}

class WorldTest : public ::testing::Test {
protected:
    // Types are registered before the scene, so buildYard can add HlGate whenever the scene is
    // loaded later.
    void SetUp() override {
        headless::registerAllComponents();
        registerTestTypes();
        engine.registerScene("Yard", buildYard);
        engine.setBuildList({"Yard"});
    }

    SceneObject* at(const std::string& path) { return engine.findPath(path); }

    // Parses and plays `text` from the start of the Yard scene; the error text on failure.
    std::string play(const std::string& text) {
        headless::ScriptError error;
        auto script = headless::Script::parse(text, "t.play", error);
        if (!script) return error.text();
        // A script that fails to parse has already returned, so the start hook is set and the game
        // started only for a valid one. The runner belongs to the fixture and is shared by all
        // play calls in a test.
        runner.setStart([](Engine& e) { headless::startGame(e); });
        if (!runner.run(*script)) return runner.error().text();
        return "ok";
    }

    // Plays `text` on the scenes as they are, with a runner of its own.
    std::string playHere(const std::string& text) {
        headless::ScriptError error;
        auto script = headless::Script::parse(text, "t.play", error);
        if (!script) return error.text();
        // No start hook is set on this local runner, which leaves the loaded scenes in place; it
        // is gone when the call returns.
        headless::Runner here(engine);
        if (!here.run(*script)) return here.error().text();
        return "ok";
    }

    // Declared before the runner, which takes a reference to it: members are built in this order
    // and destroyed in reverse.
    Engine engine;
    headless::Runner runner{engine};
};

}  // namespace hltest
