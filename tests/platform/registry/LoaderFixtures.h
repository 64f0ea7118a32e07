/*
 * Supplies component, record, enum and asset types that cover the kinds of value the loader
 * handles, and registers them under the names used in scene text. Probe and Sibling change plain
 * counters and strings when their methods are called, and Probe also logs its callbacks to a
 * shared journal, so a test can see what ran and in which order. Call registerLoaderTestTypes
 * before loading or copying anything that uses these types. The journal, the registry and the
 * asset catalog are shared by the whole process.
 */
#pragma once

// Component types for loader tests, the fuzz target and the scene-load benchmark.
#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/registry/loader/MethodBinding.h"
#include "platform/registry/loader/Register.h"
#include "platform/registry/schema/Schema.h"

#include <memory>
#include <string>
#include <vector>

namespace loadertest {

using namespace platform;

// A static inside an inline function is one object for the whole program, so the components and
// the test files that include this header share the same list. It grows until a test clears it.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

struct Badge : Asset {
    static constexpr const char* kKind = "badge";
};

// The values have a gap: 2 to 6 are no Mood, so a check against the highest value alone would let
// them through.
enum class Mood : uint8_t { Calm, Happy, Cross = 7 };

struct Waypoint {
    glm::vec3 at{0.f};
    Ref<SceneObject> marker;
    float wait = 0.f;
};

// Has one field for each kind of value: numbers, text, vector, colour, enum, object and component
// references, asset, lists, records and bindings. The runtime members below them start at their
// defaults and are changed by Awake and the methods.
class Probe : public Behaviour {
public:
    // Scene-set.
    int count = 0;
    float speed = 0.f;
    bool flag = false;
    std::string label;
    glm::vec3 offset{0.f};
    Color tint;
    Mood mood = Mood::Calm;
    Ref<SceneObject> buddy;
    Ref<Probe> peer;
    std::shared_ptr<Badge> badge;
    std::vector<int> numbers;
    std::vector<Waypoint> route;
    std::vector<MethodBinding> onDone;

    // Runtime only.
    int hits = 0;
    int lastAdded = 0;
    std::string said;
    bool buddyAtAwake = false;

    void Awake() override {
        // Taken before any test code can run, this records whether references were already
        // resolved when the object woke.
        buddyAtAwake = static_cast<bool>(buddy);
        journal().push_back(gameObject().name() + ":Awake");
    }
    void OnEnable() override { journal().push_back(gameObject().name() + ":OnEnable"); }
    void Start() override { journal().push_back(gameObject().name() + ":Start"); }
    void Update() override { journal().push_back(gameObject().name() + ":Update"); }

    void Hit() { ++hits; }
    void Add(int n) { lastAdded += n; }
    void Say(std::string text) { said = std::move(text); }
    // Multiplies the current speed, which starts at 0, so set speed first to see an effect.
    void Scale(float f) { speed *= f; }
    void Move(std::string text, float f, glm::vec2 at) {
        said = text;
        speed = f + at.x + at.y;
    }
};

// A second type, so component references have to pick.
class Sibling : public Behaviour {
public:
    int value = 0;
    int pings = 0;
    void Ping() { ++pings; }
    // Shares its name with Probe::Hit to test which component a binding picks. Adding 100 tells it
    // apart from Ping, which adds 1.
    void Hit() { pings += 100; }
};

// Runs once per test from the fixtures, so it has to stand being called repeatedly on the same
// global registry.
inline void registerLoaderTestTypes() {
    Registry& r = Registry::global();
    registerLoaderComponents(r);
    r.enumeration<Mood>("Mood", {{"Calm", Mood::Calm}, {"Happy", Mood::Happy}, {"Cross", Mood::Cross}});
    r.record<Waypoint>("Waypoint")
        .field("at", &Waypoint::at)
        .field("marker", &Waypoint::marker)
        .field("wait", &Waypoint::wait);
    r.component<Sibling>("Sibling")
        .field("value", &Sibling::value)
        .method("Ping", &Sibling::Ping)
        .method("Hit", &Sibling::Hit);
    r.component<Probe>("Probe")
        .field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("flag", &Probe::flag)
        .field("label", &Probe::label)
        .field("offset", &Probe::offset)
        .field("tint", &Probe::tint)
        .field("mood", &Probe::mood)
        .field("buddy", &Probe::buddy)
        .field("peer", &Probe::peer)
        .field("badge", &Probe::badge)
        .field("numbers", &Probe::numbers)
        .field("route", &Probe::route)
        .field("onDone", &Probe::onDone)
        .member("hits", &Probe::hits)
        .method("Hit", &Probe::Hit)
        .method("Add", &Probe::Add)
        .method("Say", &Probe::Say)
        .method("Scale", &Probe::Scale)
        .method("Move", &Probe::Move);
    // The catalog lives on between tests, so the lookup keeps a second call from adding each badge
    // again.
    AssetCatalog& catalog = AssetCatalog::global();
    for (const char* name : {"star", "moon", "sun"})
        if (!catalog.find(Badge::kKind, name)) {
            auto b = std::make_shared<Badge>();
            b->name = name;
            catalog.add(Badge::kKind, b);
        }
}

}  // namespace loadertest
