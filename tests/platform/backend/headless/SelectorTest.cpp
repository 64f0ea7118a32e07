/*
 * Checks that selector text leads to the right object in the Yard scene, or to an exact
 * explanation when it does not. For each test the fixture loads a fresh scene; the test then
 * parses the text, resolves it against the engine and compares the object or the whole error
 * string. Expectations rest on the names, tags, child order and HlGate references that buildYard
 * sets up, so a change to that scene has to be matched in the tables here.
 */
#include "TestWorld.h"

#include "platform/backend/headless/Selector.h"

using namespace hltest;
using platform::headless::parseSelector;
using platform::headless::resolve;
using platform::headless::Selector;

namespace {

class SelectorTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The base SetUp has to run first, because it registers the scene under this name.
        engine.loadSceneNow("Yard");
    }
    // A parse failure is recorded but does not end the test, and resolve still runs. The error
    // tables therefore hold selectors that parse well and fail only when resolved.
    platform::headless::Resolved find(const std::string& text) {
        Selector s;
        std::string error;
        EXPECT_TRUE(parseSelector(text, s, error)) << text << ": " << error;
        return resolve(engine, s);
    }
};

TEST_F(SelectorTest, EachFormFindsItsObject) {
    // Both stars have the same path, so child order tells them apart: index 0 is the active one,
    // index 1 the inactive one.
    SceneObject* panel = at("/Canvas/Panel");
    SceneObject* activeStar = &panel->transform().child(0)->gameObject();
    SceneObject* inactiveStar = &panel->transform().child(1)->gameObject();
    struct Case {
        const char* selector;
        SceneObject* want;
    };
    // Indexes count from zero over active and inactive objects alike. 'Star' and '#Pickup' fit two
    // objects and are expected to give the active one.
    const Case cases[] = {
        {"Door", at("/World/Door")},
        {"Star", activeStar},
        {"Inner", at("/Canvas/Hidden/Inner")},  // inactive objects are found too
        {"/Canvas/Panel/Moon", at("/Canvas/Panel/Moon")},
        {"/Canvas/Panel/[1]", inactiveStar},
        {"Canvas/Panel", panel},
        {"Panel/[2]", at("/Canvas/Panel/Moon")},
        {"#Pickup", activeStar},
        {"#Pickup[1]", inactiveStar},
        {"#UI/Panel", panel},
        {"@HlGate", at("/World/Gate")},
        {"HlGate.door", at("/World/Door")},
        {"HlGate.keys[0]", at("/Canvas/Panel/Moon")},
        {"HlGate.keys[1]", inactiveStar},
        {"HlGate.partner", at("/World/Gate2")},
    };
    for (const Case& c : cases) {
        auto r = find(c.selector);
        EXPECT_EQ(r.object, c.want) << c.selector << ": " << r.error;
    }
}

TEST_F(SelectorTest, UnknownSelectorsExplainAndListNearMatches) {
    struct Case {
        const char* selector;
        const char* error;
    };
    // Messages are compared whole, so quotes and hints matter too. 'Knob' gets no hint: Gate has
    // no children to suggest.
    const Case cases[] = {
        {"Dor", "no object named 'Dor' (near: 'Door')"},
        {"/Canvs/Panel", "'/Canvs/Panel': no scene root named 'Canvs' (near: 'Canvas')"},
        {"/Canvas/Pnel", "'/Canvas/Pnel': '/Canvas' has no child 'Pnel' (near: 'Panel')"},
        {"/World/Gate/Knob", "'/World/Gate/Knob': '/World/Gate' has no child 'Knob'"},
        {"/Canvas/[5]", "'/Canvas/[5]': '/Canvas' has 2 child(ren), no [5]"},
        {"#Pickup[2]", "#Pickup[2]: only 2 object(s) are tagged 'Pickup'"},
        {"#Pikup", "'#Pikup': no object is tagged 'Pikup' (near: 'Pickup')"},
        {"@HlGat", "'@HlGat': no component type 'HlGat' (near: 'HlGate')"},
        {"HlGate.dor", "'HlGate.dor': HlGate has no field 'dor' (near: 'door')"},
        {"HlGate.keys", "HlGate.keys is an array of 2: add an index like [0]"},
        {"HlGate.keys[2]", "HlGate.keys[2]: the array has 2 element(s)"},
        {"HlGate.door[0]", "'HlGate.door[0]': HlGate.door is a single reference, not an array: drop [0]"},
        {"HlGate.speed", "HlGate.speed is a float, not a reference to an object"},
        {"Nope.thing", "no object named 'Nope.thing'; and no component type 'Nope' either"},
        {"control:HlGate.Open", "'control:HlGate.Open': no control is bound to HlGate.Open"},
    };
    for (const Case& c : cases) {
        auto r = find(c.selector);
        EXPECT_EQ(r.object, nullptr) << c.selector;
        EXPECT_EQ(r.error, c.error) << c.selector;
    }
}

TEST_F(SelectorTest, FieldSelectorsFollowLiveReferencesOnly) {
    at("/World/Gate")->getComponent<HlGate>()->door.reset();
    // The gate is still active here, so the error is about its empty field and not about a missing
    // component.
    EXPECT_EQ(find("HlGate.door").error, "HlGate.door refers to nothing (it is null or was destroyed)");
    // With the first gate switched off, the next live one answers.
    at("/World/Gate2")->getComponent<HlGate>()->door = at("/Canvas/Panel/Moon");
    at("/World/Gate")->setActive(false);
    EXPECT_EQ(find("HlGate.door").object, at("/Canvas/Panel/Moon"));
    // With both gates inactive the field lookup fails, although lookups by name or path do reach
    // inactive objects.
    at("/World/Gate2")->setActive(false);
    EXPECT_EQ(find("HlGate.door").error,
              "'HlGate.door': no live HlGate: only on inactive objects ('/World/Gate', '/World/Gate2')");
}

}  // namespace
