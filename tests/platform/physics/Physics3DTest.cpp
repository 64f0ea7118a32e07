/*
 * Checks the 3D world's trigger callbacks and raycasts on box volumes, with bodies absent except
 * where one test asks for them. Volumes log their callbacks to a shared list while the tests move,
 * disable or destroy them between steps of 0.02 s. Overlaps are reported by stepping the engine,
 * whereas raycasts are asked directly and may run before any step. Positions are chosen close to
 * box edges, so a wrong scale, rotation or centre changes the result.
 */
#include "platform/physics/Physics3D.h"
#include "platform/physics/Register.h"
#include "platform/registry/schema/Schema.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

// The unnamed namespace keeps this list and its helpers apart from others of the same name in the
// test program.
std::vector<std::string> g_events;

class VolumeLog : public Behaviour {
public:
    void log(const char* what, Collider* other) {
        g_events.push_back(name() + ":" + what + ":" + (other ? other->name() : std::string("null")));
    }
    void OnTriggerEnter(Collider* other) override { log("Enter", other); }
    void OnTriggerStay(Collider* other) override { log("Stay", other); }
    void OnTriggerExit(Collider* other) override { log("Exit", other); }
};

int count(const std::string& entry) { return static_cast<int>(std::count(g_events.begin(), g_events.end(), entry)); }

class Physics3DTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerPhysicsComponents(Registry::global());
        g_events.clear();
        engine.config().frameTime = 0.02;
    }

    // No Rigidbody is added: by default two volumes report each other without one, as long as at
    // least one is a trigger.
    SceneObject* volume(const std::string& name, glm::vec3 pos, glm::vec3 size, bool trigger) {
        SceneObject* o = engine.createObject(name);
        o->transform().setPosition(pos);
        auto* b = o->addComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        o->addComponent<VolumeLog>();
        return o;
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.step();
    }

    Physics3D& physics() { return engine.get<Physics3D>(); }

    Engine engine;
};

TEST_F(Physics3DTest, TriggerEnterStayExitOnBothSides) {
    SceneObject* end = volume("End", {0.f, 0.f, 90.f}, {1.f, 1.f, 1.f}, true);
    volume("Answer", {5.f, 0.f, 90.f}, {2.f, 2.f, 1.f}, false);
    steps(2);
    EXPECT_TRUE(g_events.empty());
    // End now reaches x 4.9 and Answer starts at 4, so they overlap by 0.9. Of the three steps the
    // first gives the enters, the others two stays a side.
    end->transform().setPosition({4.4f, 0.f, 90.f});
    steps(3);
    EXPECT_THAT(std::vector(g_events.begin(), g_events.begin() + 2),
                UnorderedElementsAre("End:Enter:Answer", "Answer:Enter:End"));
    EXPECT_EQ(count("End:Stay:Answer"), 2);
    EXPECT_EQ(count("Answer:Stay:End"), 2);
    g_events.clear();
    end->transform().setPosition({0.f, 0.f, 90.f});
    steps(2);
    EXPECT_THAT(g_events, UnorderedElementsAre("End:Exit:Answer", "Answer:Exit:End"));

    // Two solid volumes report nothing; neither does depth apart.
    volume("Solid", {0.f, 0.f, 90.f}, {1.f, 1.f, 1.f}, false);
    // Far shares x and y with End but lies 90 away in z, which must keep it out of the entries
    // below. Answer and Solid are both solid, so they could not report each other anyway.
    volume("Far", {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, true);
    g_events.clear();
    steps(1);
    EXPECT_THAT(g_events, UnorderedElementsAre("End:Enter:Solid", "Solid:Enter:End"));
}

TEST_F(Physics3DTest, MovingFromOneVolumeToAnotherLeavesBeforeEntering) {
    SceneObject* end = volume("End", {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, true);
    volume("A", {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, false);
    volume("B", {5.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, false);
    steps(1);
    g_events.clear();
    // The jump leaves A and reaches B within one step. Exits must all come before enters, so a
    // handler can drop the old volume before it takes the new one.
    end->transform().setPosition({5.f, 0.f, 0.f});
    steps(1);
    ASSERT_EQ(g_events.size(), 4u);
    EXPECT_THAT(std::vector(g_events.begin(), g_events.begin() + 2), UnorderedElementsAre("End:Exit:A", "A:Exit:End"));
    EXPECT_THAT(std::vector(g_events.begin() + 2, g_events.end()), UnorderedElementsAre("End:Enter:B", "B:Enter:End"));
}

TEST_F(Physics3DTest, BoxesAreOrientedAndScaled) {
    // Turned 45° about z, a unit cube at the origin reaches 0.707 along x, not 0.5.
    SceneObject* turned = volume("Turned", {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, true);
    turned->transform().setEulerAngles({0.f, 0.f, 45.f});
    SceneObject* probe = volume("Probe", {0.f, 0.f, 0.f}, {0.1f, 0.1f, 0.1f}, false);
    struct Case {
        glm::vec3 at;
        bool overlaps;
    };
    // The probe's half width is 0.05: at x 0.72 its edge is at 0.67, inside the tip at 0.707; at
    // 0.85 it is at 0.80, outside. On the diagonal the box's face is 0.5 from the centre. The
    // probe's nearest corner is 0.45 · 1.414 = 0.64 away in the third case and 0.25 · 1.414 = 0.35
    // in the fourth.
    for (const Case& c : {Case{{0.72f, 0.f, 0.f}, true}, Case{{0.85f, 0.f, 0.f}, false},
                          // Inside the box's bounding square but outside the box.
                          Case{{0.5f, 0.5f, 0.f}, false}, Case{{0.3f, 0.3f, 0.f}, true}}) {
        probe->transform().setPosition(c.at);
        g_events.clear();
        steps(1);
        EXPECT_EQ(count("Probe:Enter:Turned") + count("Probe:Stay:Turned") == 1, c.overlaps) << c.at.x << "," << c.at.y;
        // Moving the probe away and stepping ends any overlap, so the next case starts without a
        // contact left over.
        probe->transform().setPosition({50.f, 0.f, 0.f});
        steps(1);
    }
    // Parent scale and centre carry through.
    SceneObject* parent = engine.createObject("Parent");
    // The scale of 10 acts on position, centre and size alike: x 2 · 10 = 20, y 1 · 10 = 10 and
    // half size 0.2 · 10 / 2 = 1.
    parent->transform().setLocalScale({10.f, 10.f, 10.f});
    SceneObject* child = engine.createObject("Child", &parent->transform());
    child->transform().setLocalPosition({2.f, 0.f, 0.f});
    auto* b = child->addComponent<BoxCollider>();
    b->center = {0.f, 1.f, 0.f};
    b->size = {0.2f, 0.2f, 0.2f};
    // World box: centre (20, 10, 0), half 1.
    EXPECT_THAT(physics().raycastAll({20.9f, 10.9f, -50.f}, {0.f, 0.f, 1.f}), ElementsAre(b));
    EXPECT_TRUE(physics().raycastAll({21.1f, 10.f, -50.f}, {0.f, 0.f, 1.f}).empty());
}

TEST_F(Physics3DTest, DisableAndDeactivateSendExitButDestroyDoesNot) {
    SceneObject* end = volume("End", {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, true);
    SceneObject* a = volume("A", {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, false);
    steps(1);
    g_events.clear();
    a->getComponent<Collider>()->setEnabled(false);
    steps(1);
    EXPECT_THAT(g_events, UnorderedElementsAre("End:Exit:A", "A:Exit:End"));
    // The overlap has to be built up again before the next way of ending it is tried; the clear
    // after the step removes the new enters.
    a->getComponent<Collider>()->setEnabled(true);
    steps(1);
    g_events.clear();
    a->setActive(false);
    steps(1);
    // A is inactive and hears nothing, so End's exit is the single entry.
    EXPECT_THAT(g_events, ElementsAre("End:Exit:A"));
    a->setActive(true);
    steps(1);
    g_events.clear();
    engine.destroy(a);
    // Several steps, so an exit arriving late would be caught too.
    steps(3);
    EXPECT_TRUE(g_events.empty()) << ::testing::PrintToString(g_events);
    (void)end;
}

TEST_F(Physics3DTest, RigidbodyRuleIsOptional) {
    volume("End", {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, true);
    SceneObject* a = volume("A", {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, false);
    // With this set, a pair in which neither side has a body is ignored, although the two boxes
    // coincide.
    physics().requireRigidbody = true;
    steps(2);
    EXPECT_TRUE(g_events.empty());
    // One body in the pair is enough, and a kinematic one counts. The overlap that was already
    // there is now reported as an enter.
    a->addComponent<Rigidbody>()->isKinematic = true;
    steps(1);
    EXPECT_THAT(g_events, UnorderedElementsAre("End:Enter:A", "A:Enter:End"));
}

TEST_F(Physics3DTest, RaycastAllSortsByDistanceAndSkipsDisabled) {
    // Created in the order near, far, mid, so a result in creation order would fail the sorting
    // check.
    auto* nearBox = volume("Near", {0.f, 0.f, 5.f}, {1.f, 1.f, 1.f}, true)->getComponent<Collider>();
    auto* farBox = volume("Far", {0.f, 0.f, 20.f}, {1.f, 1.f, 1.f}, false)->getComponent<Collider>();
    auto* midBox = volume("Mid", {0.f, 0.f, 10.f}, {1.f, 1.f, 1.f}, false)->getComponent<Collider>();
    EXPECT_THAT(physics().raycastAll({0.f, 0.f, -10.f}, {0.f, 0.f, 2.f}), ElementsAre(nearBox, midBox, farBox));
    // The direction above has length 2 and still gives the same kind of result. Here the limit of
    // 20 ends the ray at z 10, past Mid's face at 9.5 but short of Far's at 19.5.
    EXPECT_THAT(physics().raycastAll({0.f, 0.f, -10.f}, {0.f, 0.f, 1.f}, 20.f), ElementsAre(nearBox, midBox));
    midBox->setEnabled(false);
    EXPECT_THAT(physics().raycastAll({0.f, 0.f, -10.f}, {0.f, 0.f, 1.f}), ElementsAre(nearBox, farBox));
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({0.f, 0.f, -10.f}, {0.f, 0.f, 1.f}, hit));
    EXPECT_EQ(hit.collider, nearBox);
    // From z -10 to Near's front face at 4.5 is 14.5. Near is a trigger, so rays hit triggers as
    // well.
    EXPECT_NEAR(hit.distance, 14.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-5f);
    EXPECT_FALSE(physics().raycast({0.f, 0.f, -10.f}, {0.f, 0.f, -1.f}, hit));
    // A zero direction points nowhere and gives an empty result.
    EXPECT_TRUE(physics().raycastAll({0.f, 0.f, -10.f}, {0.f, 0.f, 0.f}).empty());
}

}  // namespace
