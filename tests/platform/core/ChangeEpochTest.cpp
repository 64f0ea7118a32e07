/*
 * Exercises the engine's change counter and the move query built on it. The first test applies a
 * table of edits to one small hierarchy and checks that the counter rises after each. The second
 * takes a counter value, makes changes, then asks which objects moved since: a true result means
 * the list can be relied on, a false one means the caller has to rescan everything.
 */
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace platform;

namespace {

struct Probe : Behaviour {};

// Caches skip whole scans while the epoch holds, so every change they depend on must move it.
TEST(ChangeEpochTest, EveryWatchedChangeMovesTheEpoch) {
    Engine engine;
    auto* parent = engine.createObject("Parent");
    auto* a = engine.createObject("A", &parent->transform());
    auto* b = engine.createObject("B", &parent->transform());
    auto* other = engine.createObject("Other");
    auto* probe = a->addComponent<Probe>();
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The cases share one engine and run in list order, each starting from the state the earlier
    // ones left. "active flag under an inactive parent" needs the parent switched off by
    // "deactivate", and the probe has to be disabled before it is destroyed. Keep the order when
    // adding a case.
    const std::vector<Case> cases = {
        {"local position",
         [&] {
             a->transform().setLocalPosition({1, 2, 0});
         }},
        {"parent rotation",
         [&] {
             parent->transform().setEulerAngles({0, 0, 30});
         }},
        {"reparent", [&] { b->transform().setParent(&other->transform()); }},
        {"sibling order", [&] { other->transform().setAsFirstSibling(); }},
        {"deactivate", [&] { parent->setActive(false); }},
        {"active flag under an inactive parent", [&] { a->setActive(false); }},
        {"reactivate", [&] { parent->setActive(true); }},
        {"component disabled", [&] { probe->setEnabled(false); }},
        {"component added", [&] { b->addComponent<Probe>(); }},
        {"component destroyed", [&] { engine.destroy(probe); }},
        {"object created", [&] { engine.createObject("New"); }},
        {"object destroyed", [&] { engine.destroy(b); }},
        {"end of frame sweep", [&] { engine.step(); }},
    };
    for (const Case& c : cases) {
        // Read afresh for every case, so an earlier change cannot hide one that leaves the counter
        // alone. Only a rise is required, not a particular step size.
        uint64_t before = engine.changeEpoch();
        c.change();
        EXPECT_GT(engine.changeEpoch(), before) << c.what;
    }
}

TEST(ChangeEpochTest, MovedSinceListsMovesAndRefusesAnythingElse) {
    Engine engine;
    auto* parent = engine.createObject("Parent");
    auto* child = engine.createObject("Child", &parent->transform());
    auto* still = engine.createObject("Still");
    // Emptying the list first means that it holds only what this one query reported.
    auto movedSince = [&](uint64_t epoch, std::vector<const SceneObject*>& out) {
        out.clear();
        return engine.movedSince(epoch, [&](const SceneObject& o) { out.push_back(&o); });
    };
    std::vector<const SceneObject*> moved;

    uint64_t e = engine.changeEpoch();
    EXPECT_TRUE(movedSince(e, moved));
    EXPECT_TRUE(moved.empty());

    // A parent's move carries its children along.
    parent->transform().setPosition({1, 0, 0});
    ASSERT_TRUE(movedSince(e, moved));
    EXPECT_NE(std::find(moved.begin(), moved.end(), parent), moved.end());
    EXPECT_NE(std::find(moved.begin(), moved.end(), child), moved.end());
    EXPECT_EQ(std::find(moved.begin(), moved.end(), still), moved.end());

    // A fresh starting point leaves the earlier parent move out of the query. The move alone could
    // be listed, but the active flag changes in the same span, so the whole query is refused.
    e = engine.changeEpoch();
    still->transform().setPosition({2, 0, 0});
    still->setActive(false);
    EXPECT_FALSE(movedSince(e, moved)) << "a flag changed as well";

    e = engine.changeEpoch();
    child->transform().setParent(nullptr);
    EXPECT_FALSE(movedSince(e, moved)) << "the hierarchy changed";

    // More moves than the log keeps: the caller must look at everything.
    e = engine.changeEpoch();
    for (int i = 0; i < 40; ++i) still->transform().setPosition({float(i), 0, 0});
    EXPECT_FALSE(movedSince(e, moved));
    // Epoch 0 lies before the objects above were even created, so no list of moves could cover the
    // span.
    EXPECT_FALSE(movedSince(0, moved));
}

}  // namespace
