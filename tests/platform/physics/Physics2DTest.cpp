/*
 * Runs a small 2D physics world inside a real engine and compares poses, query results and contact
 * callbacks with values worked out by hand. Helpers create static boxes and balls with bodies,
 * each carrying a logger that appends its callbacks to one shared list. A test changes objects,
 * advances the engine by whole steps, then reads the list, clearing it first where earlier
 * contacts would blur the result. One frame equals one fixed step of 0.02 s, which is what lets
 * the tests expect exact numbers of stays. Queries are often made with no step in between, so they
 * must pick up pending changes themselves.
 */
#include "platform/physics/Physics2D.h"
#include "platform/physics/Register.h"
#include "platform/registry/schema/Schema.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace platform;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

// Shared by all loggers, so the order of entries is the order of callbacks across objects. SetUp
// empties it, or entries from one test would leak into the next.
std::vector<std::string> g_events;

// Writes "object:Callback:other" for every physics callback it gets.
class ContactLog : public Behaviour {
public:
    // Optional hooks, run after the entry is written, so a test can change the world from inside a
    // callback. Left empty they are skipped.
    std::function<void(ContactLog&, Collider2D*)> onTriggerEnter;
    std::function<void(ContactLog&, const Collision2D&)> onCollisionEnter;
    // Kept by value because the callback gets a reference; a later enter on the same object
    // overwrites it.
    Collision2D lastEnter;

    void log(const char* what, const Component* other) {
        g_events.push_back(name() + ":" + what + ":" + (other ? other->name() : std::string("null")));
    }
    void OnCollisionEnter2D(const Collision2D& c) override {
        lastEnter = c;
        log("CollisionEnter", c.collider);
        if (onCollisionEnter) onCollisionEnter(*this, c);
    }
    void OnCollisionStay2D(const Collision2D& c) override { log("CollisionStay", c.collider); }
    void OnCollisionExit2D(const Collision2D& c) override { log("CollisionExit", c.collider); }
    void OnTriggerEnter2D(Collider2D* other) override {
        log("TriggerEnter", other);
        if (onTriggerEnter) onTriggerEnter(*this, other);
    }
    void OnTriggerStay2D(Collider2D* other) override { log("TriggerStay", other); }
    void OnTriggerExit2D(Collider2D* other) override { log("TriggerExit", other); }
};

// Counts entries equal to the whole string, so the two sides of a contact are counted apart:
// "Ball:TriggerEnter:Zone" does not match "Zone:TriggerEnter:Ball".
int count(const std::string& entry) { return static_cast<int>(std::count(g_events.begin(), g_events.end(), entry)); }

// Matches a substring anywhere in the entry: "Stay" drops both CollisionStay and TriggerStay.
// Object names are searched too, so a name containing `kind` would hide its entries.
std::vector<std::string> without(const std::string& kind) {
    std::vector<std::string> out;
    for (auto& e : g_events)
        if (e.find(kind) == std::string::npos) out.push_back(e);
    return out;
}

class Physics2DTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerPhysicsComponents(Registry::global());
        g_events.clear();
        // One fixed step per frame keeps the counting plain.
        engine.config().frameTime = 0.02;
    }

    Physics2D& physics() { return engine.get<Physics2D>(); }

    // Adds no Rigidbody2D, so the box acts as static: it stays where code puts it, and contacts
    // report a null rigidbody for it.
    SceneObject* box(const std::string& name, glm::vec2 pos, glm::vec2 size, bool trigger = false) {
        SceneObject* o = engine.createObject(name);
        o->transform().setPosition({pos, 0.f});
        auto* c = o->addComponent<BoxCollider2D>();
        c->size = size;
        c->isTrigger = trigger;
        o->addComponent<ContactLog>();
        return o;
    }

    SceneObject* ball(const std::string& name, glm::vec2 pos, float radius = 0.5f,
                      RigidbodyType2D type = RigidbodyType2D::Dynamic) {
        SceneObject* o = engine.createObject(name);
        o->transform().setPosition({pos, 0.f});
        o->addComponent<CircleCollider2D>()->radius = radius;
        o->addComponent<Rigidbody2D>()->bodyType = type;
        o->addComponent<ContactLog>();
        return o;
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.step();
    }

    Engine engine;
};

TEST_F(Physics2DTest, BodyFallsUnderGravityAndWritesBackPoseKeepingZ) {
    SceneObject* o = ball("Ball", {0.f, 10.f});
    // The z of 3 is there to show that the step writes back x and y and leaves depth alone.
    o->transform().setPosition({0.f, 10.f, 3.f});
    auto* rb = o->getComponent<Rigidbody2D>();
    EXPECT_EQ(physics().gravity(), glm::vec2(0.f, -9.81f));
    steps(50);
    // Semi-implicit Euler: after n steps v = -g·n·dt and y = y0 - g·dt²·n(n+1)/2.
    EXPECT_NEAR(rb->velocity.y, -9.81f, 1e-3f);
    // 50 steps are 1 s, so v = -9.81. The drop is 9.81 · 0.0004 · 1275 = 5.003, leaving y near
    // 4.997; the continuous formula would give 4.905 of drop and miss the tolerance.
    EXPECT_NEAR(o->transform().position().y, 10.f - 9.81f * 0.0004f * 50 * 51 / 2, 1e-3f);
    EXPECT_FLOAT_EQ(o->transform().position().z, 3.f);

    physics().setGravity({0.f, 0.f});
    // Removing gravity alone would leave the ball falling at 9.81 units a second. With both at
    // zero the pose must not drift at all, hence the exact comparison.
    rb->velocity = {0.f, 0.f};
    glm::vec3 before = o->transform().position();
    steps(5);
    EXPECT_EQ(o->transform().position(), before);
}

TEST_F(Physics2DTest, RestingBodyFallsAsleepWhereTheWorldLeftIt) {
    box("Ground", {0.f, 0.f}, {10.f, 1.f});
    SceneObject* o = ball("Ball", {0.f, 3.f});
    auto* rb = o->getComponent<Rigidbody2D>();
    int stepsTaken = 0;
    // The limit of 500 steps, 10 s, turns a body that never sleeps into a failed assertion instead
    // of an endless loop.
    while (rb->isAwake() && stepsTaken < 500) {
        steps(1);
        ++stepsTaken;
    }
    ASSERT_FALSE(rb->isAwake());
    // The last move happens on the step the body falls asleep; it must reach the transform.
    EXPECT_EQ(o->transform().position().x, rb->position().x);
    EXPECT_EQ(o->transform().position().y, rb->position().y);
    EXPECT_EQ(rb->velocity, glm::vec2(0.f));
}

TEST_F(Physics2DTest, ForceActsOverOneStepImpulseAtOnce) {
    physics().setGravity({0.f, 0.f});
    struct Case {
        float mass;
        ForceMode2D mode;
        glm::vec2 push;
        glm::vec2 velocity;
    };
    // A force gives v = F · dt / m: 10 · 0.02 / 1 = 0.2, and half of that at mass 2. An impulse
    // gives v = J / m with no time in it: 10 / 2 = 5.
    for (const Case& c : {Case{1.f, ForceMode2D::Force, {10.f, 5.f}, {0.2f, 0.1f}},
                          Case{2.f, ForceMode2D::Force, {10.f, 5.f}, {0.1f, 0.05f}},
                          Case{2.f, ForceMode2D::Impulse, {10.f, 5.f}, {5.f, 2.5f}}}) {
        SceneObject* o = ball("Ball", {0.f, 0.f});
        auto* rb = o->getComponent<Rigidbody2D>();
        rb->mass = c.mass;
        rb->AddForce(c.push, c.mode);
        steps(1);
        EXPECT_NEAR(rb->velocity.x, c.velocity.x, 1e-5f) << c.mass;
        EXPECT_NEAR(rb->velocity.y, c.velocity.y, 1e-5f) << c.mass;
        // A force is spent by its step.
        steps(1);
        EXPECT_NEAR(rb->velocity.x, c.velocity.x, 1e-5f) << c.mass;
        // The next case puts its ball on the same point. This one has to be gone by then, or the
        // two would overlap and push each other apart.
        engine.destroy(o);
        steps(1);
    }
}

TEST_F(Physics2DTest, KinematicBodyMadeDynamicAndPushedInOneFrame) {
    SceneObject* o = ball("Ball", {0.f, 0.f}, 0.5f, RigidbodyType2D::Kinematic);
    auto* rb = o->getComponent<Rigidbody2D>();
    // Gravity is on during these steps, so staying at the origin shows that a kinematic body
    // ignores it.
    steps(3);
    EXPECT_EQ(o->transform().position(), glm::vec3(0.f));
    // Pull of 300 px with power 2: a force of 600 over one step on mass 1 gives 12 units/s.
    rb->bodyType = RigidbodyType2D::Dynamic;
    // Type change and push come with no step between them, so the push must act on the body as
    // dynamic. The default mode is a force: as an impulse, 600 would give 600 units a second, not
    // 12.
    rb->AddForce({0.f, 600.f});
    steps(1);
    EXPECT_NEAR(rb->velocity.y, 12.f - 9.81f * 0.02f, 1e-4f);
}

TEST_F(Physics2DTest, CollisionEnterStayExitOnBothSides) {
    SceneObject* ground = box("Ground", {0.f, 0.f}, {10.f, 1.f});
    SceneObject* b = ball("Ball", {0.f, 1.2f});
    // The gap is 1.2 - 0.5 - 0.5 = 0.2, closed in about ten steps. Stopping at the first event
    // matters: the 20 steps that follow must then give exactly 20 stays.
    for (int i = 0; i < 60 && g_events.empty(); ++i) steps(1);
    ASSERT_THAT(g_events, UnorderedElementsAre("Ball:CollisionEnter:Ground", "Ground:CollisionEnter:Ball"));
    // Stay comes once per step from the step after the entering one, on both sides.
    steps(20);
    EXPECT_EQ(count("Ball:CollisionStay:Ground"), 20);
    EXPECT_EQ(count("Ground:CollisionStay:Ball"), 20);
    EXPECT_EQ(count("Ball:CollisionEnter:Ground"), 1);
    EXPECT_EQ(count("Ball:CollisionExit:Ground"), 0);

    const Collision2D& c = b->getComponent<ContactLog>()->lastEnter;
    // The data is seen from the receiver: `collider`, `gameObject` and `rigidbody` belong to the
    // other side, `otherCollider` to the receiver itself.
    EXPECT_EQ(c.collider, ground->getComponent<Collider2D>());
    EXPECT_EQ(c.otherCollider, b->getComponent<Collider2D>());
    EXPECT_EQ(c.gameObject, ground);
    EXPECT_EQ(c.rigidbody, nullptr);
    ASSERT_GE(c.contactCount, 1);
    // The normal points from the ground to the ball; the ground was met from above.
    EXPECT_NEAR(c.contacts[0].normal.y, 1.f, 1e-4f);
    // Relative velocity is the other side's minus the receiver's: the ground's zero minus the
    // ball's downward speed comes out positive.
    EXPECT_GT(c.relativeVelocity.y, 0.f);
    const Collision2D& g = ground->getComponent<ContactLog>()->lastEnter;
    EXPECT_NEAR(g.contacts[0].normal.y, -1.f, 1e-4f);
    EXPECT_EQ(g.rigidbody, b->getComponent<Rigidbody2D>());

    // Moved away by code: the body follows the transform and the contact ends.
    b->transform().setPosition({0.f, 5.f, 0.f});
    // Moving the transform reports nothing yet; the contact ends in the next step, which sends the
    // exits without a further stay.
    g_events.clear();
    steps(1);
    EXPECT_THAT(g_events, UnorderedElementsAre("Ball:CollisionExit:Ground", "Ground:CollisionExit:Ball"));
}

TEST_F(Physics2DTest, BodyFallingThroughTriggerGetsEnterStaysExitAndNoCollision) {
    box("Zone", {0.f, 0.f}, {4.f, 1.f}, true);
    ball("Ball", {0.f, 2.f}, 0.25f);
    // In 60 steps the ball drops about 7.2, to y near -5.2. It touches the zone after falling 1.25
    // and leaves it after 2.75, so it spends about a dozen steps inside.
    steps(60);
    EXPECT_EQ(count("Ball:TriggerEnter:Zone"), 1);
    EXPECT_EQ(count("Zone:TriggerEnter:Ball"), 1);
    EXPECT_EQ(count("Ball:TriggerExit:Zone"), 1);
    EXPECT_EQ(count("Zone:TriggerExit:Ball"), 1);
    EXPECT_GT(count("Zone:TriggerStay:Ball"), 0);
    // Nothing is left once trigger entries are dropped, so the pair gave no collision callback.
    EXPECT_TRUE(without("Trigger").empty());
    // Enter, then the stays, then exit.
    auto last = std::find(g_events.begin(), g_events.end(), "Zone:TriggerExit:Ball");
    auto stay = std::find(g_events.begin(), g_events.end(), "Zone:TriggerStay:Ball");
    auto enter = std::find(g_events.begin(), g_events.end(), "Zone:TriggerEnter:Ball");
    EXPECT_LT(enter, stay);
    EXPECT_LT(stay, last);
}

TEST_F(Physics2DTest, KinematicMovedByCodeEntersStaticTriggerAndPushesDynamicBody) {
    box("Zone", {5.f, 0.f}, {1.f, 1.f}, true);
    SceneObject* k = ball("Mover", {0.f, 0.f}, 0.5f, RigidbodyType2D::Kinematic);
    physics().setGravity({0.f, 0.f});
    steps(2);
    EXPECT_TRUE(g_events.empty());
    k->transform().setPosition({5.f, 0.2f, 0.f});
    // The first of the three steps brings the enter, the other two bring the stays counted below.
    steps(3);
    EXPECT_EQ(count("Mover:TriggerEnter:Zone"), 1);
    EXPECT_EQ(count("Zone:TriggerStay:Mover"), 2);
    k->transform().setPosition({9.f, 0.f, 0.f});
    steps(1);
    EXPECT_EQ(count("Zone:TriggerExit:Mover"), 1);

    // A kinematic body meets a solid static one without contact, as in engines.
    box("Wall", {9.f, 2.f}, {1.f, 1.f});
    // The wall spans y 1.5 to 2.5 and the mover reaches up to 2.1, so they do overlap; the zero
    // count is not for lack of touching.
    k->transform().setPosition({9.f, 1.6f, 0.f});
    steps(2);
    EXPECT_EQ(count("Mover:CollisionEnter:Wall"), 0);

    SceneObject* d = ball("Crate", {12.f, 0.f});
    g_events.clear();
    auto* krb = k->getComponent<Rigidbody2D>();
    k->transform().setPosition({10.f, 0.f, 0.f});
    // Each step moves 0.1 in 0.02 s, a speed of 5. The surfaces start 1 apart, so contact comes
    // about halfway and the second half pushes the crate.
    for (int i = 1; i <= 20; ++i) {
        krb->MovePosition({10.f + 0.1f * static_cast<float>(i), 0.f});
        steps(1);
    }
    EXPECT_NEAR(k->transform().position().x, 12.f, 1e-3f);
    EXPECT_EQ(count("Crate:CollisionEnter:Mover"), 1);
    // The mover ends at 12 and the radii add up to 1, so the crate's centre should be near 13. The
    // 0.1 leaves room for slight overlap between touching bodies.
    EXPECT_GT(d->transform().position().x, 12.9f);
}

TEST_F(Physics2DTest, OffsetSizeAndScaleShapeTheCollider) {
    SceneObject* o = engine.createObject("Shape");
    o->transform().setPosition({10.f, 0.f, 0.f});
    o->transform().setLocalScale({2.f, 0.5f, 1.f});
    auto* b = o->addComponent<BoxCollider2D>();
    b->size = {1.f, 4.f};
    b->offset = {1.f, 0.f};
    // World box: centre x 10 + 1·2 = 12, half widths 1 and 1.
    struct Probe {
        glm::vec2 p;
        bool inside;
    };
    // Half widths are 1 · 2 / 2 = 1 in x and 4 · 0.5 / 2 = 1 in y, so the box covers x 11 to 13
    // and y -1 to 1. The probes lie just inside and just outside these edges.
    for (const Probe& t : {Probe{{12.f, 0.f}, true}, Probe{{11.1f, 0.9f}, true}, Probe{{12.9f, -0.9f}, true},
                           Probe{{10.5f, 0.f}, false}, Probe{{12.f, 1.1f}, false}, Probe{{13.1f, 0.f}, false}})
        EXPECT_EQ(physics().overlapPoint(t.p) == b, t.inside) << t.p.x << "," << t.p.y;

    SceneObject* c = engine.createObject("Round");
    c->transform().setLocalScale({0.5f, 3.f, 1.f});
    c->transform().setEulerAngles({0.f, 0.f, 90.f});
    auto* circle = c->addComponent<CircleCollider2D>();
    circle->radius = 1.f;
    // Rotated 90°: the local offset (1, 0) lands at world (0, 0.5).
    circle->offset = {1.f, 0.f};
    // A circle cannot stretch, so the larger axis scale counts: radius 1 · 3 = 3. The offset uses
    // its own axis, 1 · 0.5, before the turn.
    EXPECT_EQ(physics().overlapPoint({0.f, 0.5f + 2.9f}), circle);
    EXPECT_EQ(physics().overlapPoint({0.f, 0.5f + 3.1f}), nullptr);

    // Changed at run time, the shape follows.
    b->size = {1.f, 8.f};
    // The half height is now 8 · 0.5 / 2 = 2. At y 1.9 the old box, ending at 1, would miss, and
    // no step has run since the change.
    EXPECT_EQ(physics().overlapPoint({12.f, 1.9f}), b);
}

TEST_F(Physics2DTest, OverlapPointSkipsDisabledAndInactiveAndPutsNearestFirst) {
    SceneObject* back = box("Back", {0.f, 0.f}, {2.f, 2.f});
    SceneObject* front = box("Front", {0.f, 0.f}, {2.f, 2.f}, true);
    // box() sets z to 0, so depth is given afterwards. The smaller z counts as nearer: Front at -1
    // comes before Back at 5, though it was created later.
    back->transform().setPosition({0.f, 0.f, 5.f});
    front->transform().setPosition({0.f, 0.f, -1.f});
    SceneObject* off = box("Off", {0.f, 0.f}, {2.f, 2.f});
    off->getComponent<Collider2D>()->setEnabled(false);
    SceneObject* hidden = box("Hidden", {0.f, 0.f}, {2.f, 2.f});
    hidden->setActive(false);
    EXPECT_THAT(physics().overlapPointAll({0.5f, 0.5f}),
                ElementsAre(front->getComponent<Collider2D>(), back->getComponent<Collider2D>()));

    off->getComponent<Collider2D>()->setEnabled(true);
    // Off joins Front and Back once enabled; Hidden stays out because its object is still
    // inactive.
    EXPECT_EQ(physics().overlapPointAll({0.5f, 0.5f}).size(), 3u);
    EXPECT_TRUE(physics().overlapPointAll({3.f, 0.f}).empty());

    RaycastHit2D hit = physics().raycast({-10.f, 0.f}, {1.f, 0.f});
    ASSERT_TRUE(hit);
    // The boxes' left faces are at x -1, 9 units from the ray's start, so the limit of 5 used
    // below falls short.
    EXPECT_NEAR(hit.distance, 9.f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.f, 1e-4f);
    EXPECT_FALSE(physics().raycast({-10.f, 0.f}, {1.f, 0.f}, 5.f));
}

TEST_F(Physics2DTest, ResizingOrMovingABodyTypeKeepsContactWithoutNewEnter) {
    SceneObject* stack = box("Stack", {0.f, 0.f}, {4.f, 1.f});
    auto* stackBox = stack->getComponent<BoxCollider2D>();
    SceneObject* piece = ball("Piece", {0.f, 1.f});
    steps(20);
    ASSERT_EQ(count("Piece:CollisionEnter:Stack"), 1);
    // The stack's box grows upward while the piece rests on it.
    stackBox->offset.y += 0.05f;
    // Half of the added size goes up through the offset: the top is 0.05 + 1.1 / 2 = 0.6, while
    // the bottom stays at -0.5. The piece should come to rest at 0.6 + 0.5 = 1.1.
    stackBox->size.y += 0.1f;
    steps(20);
    EXPECT_EQ(count("Piece:CollisionEnter:Stack"), 1);
    EXPECT_EQ(count("Piece:CollisionExit:Stack"), 0);
    EXPECT_NEAR(piece->transform().position().y, 0.5f + 0.1f + 0.5f, 0.02f);

    // Made a trigger, the piece falls through: the collision ends and a trigger contact begins.
    g_events.clear();
    // One trigger in the pair is enough; the stack itself stays solid.
    piece->getComponent<Collider2D>()->isTrigger = true;
    steps(1);
    // Exits must come before enters, but the order of the two sides within each pair is free, so
    // the list is compared in halves.
    auto changed = without("Stay");
    ASSERT_EQ(changed.size(), 4u);
    EXPECT_THAT(std::vector(changed.begin(), changed.begin() + 2),
                UnorderedElementsAre("Piece:CollisionExit:Stack", "Stack:CollisionExit:Piece"));
    EXPECT_THAT(std::vector(changed.begin() + 2, changed.end()),
                UnorderedElementsAre("Piece:TriggerEnter:Stack", "Stack:TriggerEnter:Piece"));
    steps(60);
    EXPECT_LT(piece->transform().position().y, -1.f);
}

TEST_F(Physics2DTest, DisablingOrDeactivatingEndsContactsWithExitToTheLiveSide) {
    SceneObject* zone = box("Zone", {0.f, 0.f}, {4.f, 4.f}, true);
    SceneObject* a = ball("A", {0.f, 0.f});
    auto* rb = a->getComponent<Rigidbody2D>();
    // Without gravity A stays inside the zone, so contacts end only through the changes made here.
    rb->gravityScale = 0.f;
    steps(2);
    ASSERT_EQ(count("Zone:TriggerEnter:A"), 1);

    g_events.clear();
    a->getComponent<Collider2D>()->setEnabled(false);
    // The second step shows that an exit is sent once and not repeated.
    steps(2);
    EXPECT_THAT(g_events, UnorderedElementsAre("A:TriggerExit:Zone", "Zone:TriggerExit:A"));
    g_events.clear();
    a->getComponent<Collider2D>()->setEnabled(true);
    steps(1);
    EXPECT_THAT(g_events, UnorderedElementsAre("A:TriggerEnter:Zone", "Zone:TriggerEnter:A"));

    // An inactive object hears nothing; the other side hears the exit.
    g_events.clear();
    a->setActive(false);
    steps(2);
    EXPECT_THAT(g_events, ElementsAre("Zone:TriggerExit:A"));
    g_events.clear();
    a->setActive(true);
    steps(1);
    EXPECT_THAT(g_events, UnorderedElementsAre("A:TriggerEnter:Zone", "Zone:TriggerEnter:A"));

    g_events.clear();
    // This takes the body out of the world while its object stays active, so both sides hear the
    // exit, unlike with setActive(false).
    rb->simulated = false;
    steps(1);
    EXPECT_THAT(g_events, UnorderedElementsAre("A:TriggerExit:Zone", "Zone:TriggerExit:A"));
    EXPECT_EQ(physics().overlapPoint({1.9f, 1.9f}), zone->getComponent<Collider2D>());
}

TEST_F(Physics2DTest, DestroyingEndsContactsSilently) {
    SceneObject* ground = box("Ground", {0.f, 0.f}, {10.f, 1.f});
    SceneObject* zone = box("Zone", {3.f, 1.f}, {1.f, 1.f}, true);
    SceneObject* a = ball("A", {0.f, 1.f});
    SceneObject* b = ball("B", {3.f, 1.f}, 0.3f);
    b->getComponent<Rigidbody2D>()->gravityScale = 0.f;
    steps(10);
    ASSERT_EQ(count("Ground:CollisionEnter:A"), 1);
    ASSERT_EQ(count("Zone:TriggerEnter:B"), 1);
    g_events.clear();
    engine.destroy(b);
    // A loses just its collider and keeps its body, while B goes as a whole object. Neither way
    // may send an exit to the side that remains.
    engine.destroy(a->getComponent<Collider2D>());
    steps(3);
    EXPECT_TRUE(without("Stay").empty()) << ::testing::PrintToString(g_events);
    EXPECT_EQ(count("Zone:TriggerStay:B"), 0);
    // Without its collider the body falls through the ground.
    steps(20);
    EXPECT_LT(a->transform().position().y, 0.f);
    (void)ground;
    (void)zone;
}

TEST_F(Physics2DTest, RemovingTheBodyLeavesAStaticCollider) {
    SceneObject* a = ball("A", {0.f, 5.f});
    steps(5);
    float y = a->transform().position().y;
    engine.destroy(a->getComponent<Rigidbody2D>());
    steps(10);
    // With its body gone, A no longer falls from the height it had reached: the collider now
    // counts as static.
    EXPECT_FLOAT_EQ(a->transform().position().y, y);
    EXPECT_EQ(physics().overlapPoint({0.f, y}), a->getComponent<Collider2D>());
    EXPECT_EQ(a->getComponent<Collider2D>()->attachedRigidbody(), nullptr);
    // Still moved by code.
    a->transform().setPosition({4.f, 0.f, 0.f});
    EXPECT_EQ(physics().overlapPoint({4.f, 0.f}), a->getComponent<Collider2D>());
    EXPECT_EQ(physics().overlapPoint({0.f, y}), nullptr);
}

TEST_F(Physics2DTest, TimeScaleZeroFreezesBodiesAndCallbacks) {
    box("Zone", {0.f, 0.f}, {4.f, 4.f}, true);
    SceneObject* a = ball("A", {0.f, 1.f});
    steps(2);
    engine.time().timeScale = 0.f;
    glm::vec3 p = a->transform().position();
    g_events.clear();
    // At zero time scale these frames run no fixed step, so neither poses nor stays may appear.
    steps(20);
    EXPECT_EQ(a->transform().position(), p);
    EXPECT_TRUE(g_events.empty());
    engine.time().timeScale = 1.f;
    steps(1);
    EXPECT_LT(a->transform().position().y, p.y);
    // Exactly one stay: the 20 frozen frames are not made up for afterwards.
    EXPECT_EQ(count("Zone:TriggerStay:A"), 1);
}

TEST_F(Physics2DTest, CallbacksRunOutsideTheStepAndMayChangeTheWorld) {
    box("Zone", {0.f, 0.f}, {4.f, 1.f}, true);
    SceneObject* a = ball("A", {0.f, 1.5f});
    Collider2D* made = nullptr;
    a->getComponent<ContactLog>()->onTriggerEnter = [&](ContactLog& self, Collider2D*) {
        // A locked world would refuse these.
        SceneObject* o = self.engine().createObject("Made");
        o->transform().setPosition({20.f, 0.f, 0.f});
        made = o->addComponent<BoxCollider2D>();
        // The new collider must be found from inside the callback, before another step has run.
        EXPECT_EQ(self.engine().get<Physics2D>().overlapPoint({20.f, 0.f}), made);
        // The zone is reached after about 16 steps, near y 0.97. The remaining 14 at this speed
        // lift A by about 2.4, well above its start at 1.5, which it could not pass without the
        // change.
        self.getComponent<Rigidbody2D>()->velocity = {0.f, 10.f};
        self.getComponent<Collider2D>()->isTrigger = true;
    };
    steps(30);
    ASSERT_NE(made, nullptr);
    EXPECT_GT(a->transform().position().y, 1.5f);
}

TEST_F(Physics2DTest, ChildColliderRidesOnTheParentBody) {
    SceneObject* parent = ball("Parent", {0.f, 0.f});
    parent->getComponent<Rigidbody2D>()->gravityScale = 0.f;
    SceneObject* child = engine.createObject("Child", &parent->transform());
    child->transform().setLocalPosition({2.f, 0.f, 0.f});
    auto* c = child->addComponent<BoxCollider2D>();
    child->addComponent<ContactLog>();
    box("Zone", {2.f, 3.f}, {1.f, 1.f}, true);
    // The child has no body of its own, so the search goes up to the parent's, and it works before
    // the first step.
    EXPECT_EQ(c->attachedRigidbody(), parent->getComponent<Rigidbody2D>());
    parent->getComponent<Rigidbody2D>()->velocity = {0.f, 5.f};
    // 40 steps at speed 5 carry both objects 4 units up, taking the child through the zone at y 3
    // and out above it.
    steps(40);
    EXPECT_EQ(physics().overlapPoint({2.f, parent->transform().position().y}), c);
    // The child's own object and the body's object both hear it.
    EXPECT_EQ(count("Child:TriggerEnter:Zone"), 1);
    // The parent's own circle reaches x 0.5 and the zone starts at 1.5, so this entry can come
    // only from the child's collider.
    EXPECT_EQ(count("Parent:TriggerEnter:Zone"), 1);
}

TEST_F(Physics2DTest, ScenesSetPhysicsFieldsByName) {
    Registry& r = Registry::global();
    // The component is made by the registry alone, with no engine or scene object, so its fields
    // must be found from the type name and the instance.
    auto made = r.create("BoxCollider2D");
    ASSERT_NE(made, nullptr);
    auto* c = made.get();
    EXPECT_NE(r.field(*c, "offset"), nullptr);
    EXPECT_NE(r.field(*c, "isTrigger"), nullptr);
    EXPECT_NE(r.field(*c, "size"), nullptr);
    auto rb = r.create("Rigidbody2D");
    const FieldInfo* type = r.field(*rb, "bodyType");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->type->kind, FieldKind::Enum);
    EXPECT_NE(r.create("CircleCollider2D"), nullptr);
}

}  // namespace
