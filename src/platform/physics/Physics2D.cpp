#include "platform/physics/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>
#include <unordered_map>

namespace platform {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Box2D refuses polygons without area; a zero-sized box becomes a speck instead.
constexpr float kMinHalfExtent = 0.0005f;
constexpr float kDefaultFriction = 0.4f;
// Rays without an end are cut here; further than any scene reaches.
constexpr float kFarRay = 1.0e6f;

b2Vec2 toB2(glm::vec2 v) { return {v.x, v.y}; }
glm::vec2 toGlm(const b2Vec2& v) { return {v.x, v.y}; }

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Angle about z of a rotation: where it turns the x axis, seen from the front.
float zAngle(const glm::quat& q) {
    glm::vec3 x = q * glm::vec3(1.f, 0.f, 0.f);
    return std::atan2(x.y, x.x);
}

// A turn about z from the body's cosine and sine by half-angle identities, without trig per
// body; the larger half is taken from a root and the other from the sine, so small angles stay exact.
glm::quat halfAngleZ(const b2Rot& r) {
    if (r.c >= 0.f) {
        float ch = std::sqrt((1.f + r.c) * 0.5f);
        return glm::quat(ch, 0.f, 0.f, r.s / (2.f * ch));
    }
    float sh = std::sqrt((1.f - r.c) * 0.5f);
    if (r.s < 0.f) sh = -sh;
    return glm::quat(r.s / (2.f * sh), 0.f, 0.f, sh);
}

b2BodyType toB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        default:
            return b2_dynamicBody;
    }
}

Collider2D* colliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

uint64_t pairKey(const Collider2D* a, const Collider2D* b) {
    uint64_t x = a->handleIndex(), y = b->handleIndex();
    if (x > y) std::swap(x, y);
    return (x << 32) | y;
}

bool isLive(const Collider2D& c) { return c.enabled() && c.gameObject().activeInHierarchy() && !c.isDestroying(); }

}  // namespace

// How contacts that end outside a step are reported.
enum class EndMode {
    // The pair ended for real: both sides hear of it.
    Exit,
    // The fixture is being rebuilt (new size, new body type): the pair waits for the next step
    // to tell whether it still touches, so a resize does not read as exit and enter.
    Keep,
    // Destroyed: the pair goes without a word.
    Silent,
};

struct Physics2D::Impl : public b2ContactListener {
    struct Snapshot {
        std::array<b2Vec2, 2> points{};
        std::array<float, 2> separations{};
        int count = 0;
        b2Vec2 normal{0.f, 0.f};  // from A towards B
        b2Vec2 velocityA{0.f, 0.f};
        b2Vec2 velocityB{0.f, 0.f};
    };
    struct Pair {
        Ref<Collider2D> a, b;
        Collider2D* rawA;
        Collider2D* rawB;
        b2Contact* contact = nullptr;
        bool trigger = false;
        bool stale = false;
        // Found by our own overlap test (no Box2D contact between two non-dynamic bodies).
        bool manual = false;
        bool seen = false;
        uint64_t bornStep = 0;
        // Whether either side has anyone to hear it, as of listenStamp() at heardAt.
        uint64_t heardAt = 0;
        bool toA = false, toB = false;
    };
    enum class Kind { Enter, Exit };
    struct Event {
        Kind kind;
        Ref<Collider2D> a, b;
        bool trigger;
        bool bornThisStep;
        Snapshot snap;
    };

    explicit Impl(Physics2D& owner) : self(owner), world(b2Vec2(0.f, -9.81f)) { world.SetContactListener(this); }

    Physics2D& self;
    b2World world;
    std::vector<Rigidbody2D*> bodies;
    std::vector<Collider2D*> colliders;
    std::vector<Pair> pairs;
    std::unordered_map<uint64_t, size_t> pairIndex;
    std::vector<Event> events;
    uint64_t stepIndex = 0;
    uint64_t nextSerial = 1;
    bool hostsDirty = false;
    // The engine's change epoch when the world last matched the scene; while it holds, no
    // transform, flag or component moved, and only plain fields need looking at.
    uint64_t seenEpoch = 0;
    // Set when a pose written back moved descendants, which the next sync must look at.
    bool pullCascaded = false;
    // What each collider's plain fields were at the last full sync, in one array, so the
    // quiet check reads one line of each collider and streams through the rest.
    // Bit patterns rather than float compares: one branch per collider. A pattern that
    // differs for equal values (-0, NaN) only sends the collider to the full look.
    struct Watch {
        Collider2D* c;
        const SceneObject* object;
        uint64_t offset;
        uint64_t extent;
        bool trigger;
        bool live;
        // The shape, so the check does not reach for it on another line of the collider.
        bool box;
        bool same(const Collider2D& col) const {
            return ((bitsOf(col.offset) ^ offset) | (extentBits(col, box) ^ extent) |
                    static_cast<uint64_t>(col.isTrigger != trigger)) == 0;
        }
    };
    static uint64_t bitsOf(glm::vec2 v) {
        uint64_t u;
        std::memcpy(&u, &v, sizeof u);
        return u;
    }
    static uint64_t extentBits(const Collider2D& c, bool box) {
        if (box) return bitsOf(static_cast<const BoxCollider2D&>(c).size);
        return bitsOf({static_cast<const CircleCollider2D&>(c).radius, 0.f});
    }
    std::vector<Watch> watch;
    // Moved whenever a collider changes body; with the engine's components epoch it tells
    // when who hears a pair may have changed.
    uint64_t hostChanges = 0;
    uint64_t listenStamp() const { return self.engine().componentsEpoch() + hostChanges; }
    static Watch watchOf(Collider2D& c) {
        bool box = c.shape() == Collider2D::Shape::Box;
        return {&c, &c.gameObject(), bitsOf(c.offset), extentBits(c, box), c.isTrigger, c.fixture_ != nullptr, box};
    }
    // Objects moved since the last sync when moves were all that happened.
    std::vector<const SceneObject*> moved;
    bool wasMoved(const SceneObject* o) const { return std::find(moved.begin(), moved.end(), o) != moved.end(); }

    // Set around world operations that end contacts outside a step.
    EndMode endMode = EndMode::Exit;
    const void* endTarget = nullptr;

    // ---- pair bookkeeping ----------------------------------------------------------------

    Snapshot snapshot(b2Contact* c) const {
        Snapshot s;
        if (!c) return s;
        s.velocityA = c->GetFixtureA()->GetBody()->GetLinearVelocity();
        s.velocityB = c->GetFixtureB()->GetBody()->GetLinearVelocity();
        if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) return s;
        int n = c->GetManifold()->pointCount;
        if (n <= 0) return s;
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        s.count = std::min(n, 2);
        s.normal = wm.normal;
        for (int i = 0; i < s.count; ++i) {
            s.points[static_cast<size_t>(i)] = wm.points[i];
            s.separations[static_cast<size_t>(i)] = wm.separations[i];
        }
        return s;
    }

    Pair* findPair(uint64_t key) {
        auto it = pairIndex.find(key);
        return it == pairIndex.end() ? nullptr : &pairs[it->second];
    }

    void begin(Collider2D* a, Collider2D* b, b2Contact* contact, bool trigger, bool manual) {
        uint64_t key = pairKey(a, b);
        if (Pair* p = findPair(key)) {
            p->contact = contact;
            p->manual = manual;
            p->seen = true;
            if (p->stale) {
                p->stale = false;
                // A rebuilt pair that turned between trigger and collision ends one and starts the other.
                if (p->trigger != trigger) {
                    events.push_back({Kind::Exit, p->a, p->b, p->trigger, p->bornStep == stepIndex, Snapshot{}});
                    p->trigger = trigger;
                    p->bornStep = stepIndex;
                    events.push_back({Kind::Enter, p->a, p->b, trigger, false, snapshot(contact)});
                }
            }
            return;
        }
        Pair p{Ref<Collider2D>(a), Ref<Collider2D>(b), a, b};
        p.contact = contact;
        p.trigger = trigger;
        p.manual = manual;
        p.seen = true;
        p.bornStep = stepIndex;
        pairIndex[key] = pairs.size();
        pairs.push_back(p);
        events.push_back({Kind::Enter, p.a, p.b, trigger, false, snapshot(contact)});
    }

    void erasePair(size_t i) {
        pairIndex.erase(pairKey(pairs[i].rawA, pairs[i].rawB));
        if (i + 1 != pairs.size()) {
            pairs[i] = pairs.back();
            pairIndex[pairKey(pairs[i].rawA, pairs[i].rawB)] = i;
        }
        pairs.pop_back();
    }

    void endPair(size_t i, EndMode mode) {
        Pair& p = pairs[i];
        if (mode == EndMode::Keep) {
            p.stale = true;
            p.contact = nullptr;
            return;
        }
        if (mode == EndMode::Exit) {
            Snapshot s;
            if (p.contact) s = snapshot(p.contact);
            s.count = 0;
            events.push_back({Kind::Exit, p.a, p.b, p.trigger, p.bornStep == stepIndex, s});
        }
        erasePair(i);
    }

    // Ends every pair of a collider that Box2D will not end itself (our own overlap pairs and
    // pairs left waiting by a rebuild).
    void endPairsOf(const Collider2D* c, EndMode mode) {
        for (size_t i = pairs.size(); i-- > 0;)
            if (pairs[i].rawA == c || pairs[i].rawB == c) endPair(i, mode);
    }

    EndMode modeFor(const b2Fixture* fa, const b2Fixture* fb) const {
        if (!endTarget) return EndMode::Exit;
        if (endTarget == colliderOf(fa) || endTarget == colliderOf(fb) || endTarget == fa->GetBody() ||
            endTarget == fb->GetBody())
            return endMode;
        return EndMode::Exit;
    }

    // b2ContactListener: runs inside the step; only records.
    void BeginContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        begin(colliderOf(fa), colliderOf(fb), contact, fa->IsSensor() || fb->IsSensor(), false);
    }

    void EndContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        auto it = pairIndex.find(pairKey(colliderOf(fa), colliderOf(fb)));
        if (it == pairIndex.end()) return;
        Pair& p = pairs[it->second];
        // A pair already handed over to our own overlap test (or rebuilt) is not this contact's.
        if (p.contact != contact) return;
        endPair(it->second, modeFor(fa, fb));
    }

    template <class Fn>
    void withEndMode(EndMode mode, const void* target, Fn&& fn) {
        EndMode m = endMode;
        const void* t = endTarget;
        endMode = mode;
        endTarget = target;
        fn();
        endMode = m;
        endTarget = t;
    }

    // ---- fixtures --------------------------------------------------------------------------

    void markMass(Collider2D& c) {
        if (c.hostRigidbody_) c.hostRigidbody_->massDirty_ = true;
    }

    void destroyFixture(Collider2D& c, EndMode mode) {
        if (!c.fixture_) return;
        markMass(c);
        b2Fixture* f = c.fixture_;
        c.fixture_ = nullptr;
        withEndMode(mode, &c, [&] { c.host_->DestroyFixture(f); });
        endPairsOf(&c, mode);
    }

    void detachFromHost(Collider2D& c, EndMode mode) {
        destroyFixture(c, mode);
        if (c.hostRigidbody_) std::erase(c.hostRigidbody_->attached_, &c);
        c.hostRigidbody_ = nullptr;
        c.host_ = nullptr;
        ++hostChanges;
    }

    void destroyOwnStatic(Collider2D& c) {
        if (!c.ownStatic_) return;
        if (c.host_ == c.ownStatic_) detachFromHost(c, EndMode::Silent);
        world.DestroyBody(c.ownStatic_);
        c.ownStatic_ = nullptr;
    }

    static Rigidbody2D* findHost(Collider2D& c) {
        for (Transform* t = &c.transform(); t; t = t->parent())
            for (auto& comp : t->gameObject().components())
                if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get()))
                    if (!rb->isDestroying() && rb->body_) return rb;
        return nullptr;
    }

    // Places the collider on its rigidbody's body or on a static body of its own.
    void resolveHost(Collider2D& c) {
        Rigidbody2D* rb = findHost(c);
        b2Body* want = rb ? rb->body_ : nullptr;
        if (rb && c.host_ == want) return;
        if (!rb && c.host_ && c.host_ == c.ownStatic_) return;
        detachFromHost(c, EndMode::Keep);
        if (rb) {
            if (c.ownStatic_) {
                world.DestroyBody(c.ownStatic_);
                c.ownStatic_ = nullptr;
            }
            c.hostRigidbody_ = rb;
            ++hostChanges;
            rb->attached_.push_back(&c);
            c.host_ = rb->body_;
        } else {
            if (!c.ownStatic_) {
                b2BodyDef def;
                def.type = b2_staticBody;
                c.ownStatic_ = world.CreateBody(&def);
                // Placed by the caller, which sees the transform as changed.
                c.syncedVersion_ = ~uint64_t(0);
            }
            c.host_ = c.ownStatic_;
        }
    }

    // Builds or rebuilds the fixture when its shape or its place on the body changed.
    void updateFixture(Collider2D& c) {
        Transform& t = c.transform();
        glm::vec2 offset{finiteOr(c.offset.x, 0.f), finiteOr(c.offset.y, 0.f)};
        glm::vec3 wc3 = t.transformPoint(glm::vec3(offset, 0.f));
        glm::vec3 scale3 = glm::abs(t.lossyScale());
        float angle = zAngle(t.rotation());
        const b2Transform& hx = c.host_->GetTransform();
        glm::vec2 center = toGlm(b2MulT(hx, b2Vec2(wc3.x, wc3.y)));
        float localAngle = angle - hx.q.GetAngle();
        glm::vec2 ext = c.extent();
        glm::vec2 size;
        if (c.shape() == Collider2D::Shape::Box)
            size = {std::abs(finiteOr(ext.x, 0.f)) * scale3.x, std::abs(finiteOr(ext.y, 0.f)) * scale3.y};
        else
            size = {std::abs(finiteOr(ext.x, 0.f)) * std::max(scale3.x, scale3.y), 0.f};
        if (!std::isfinite(center.x) || !std::isfinite(center.y)) center = {0.f, 0.f};
        if (!std::isfinite(localAngle)) localAngle = 0.f;

        auto near = [](glm::vec2 a, glm::vec2 b) { return glm::all(glm::lessThan(glm::abs(a - b), glm::vec2(1e-6f))); };
        bool same = c.fixture_ && c.syncedTrigger_ == c.isTrigger && near(center, c.builtCenter_) &&
                    std::abs(localAngle - c.builtAngle_) < 1e-6f && near(size, c.builtSize_);
        c.syncedTrigger_ = c.isTrigger;
        c.syncedOffset_ = c.offset;
        c.syncedExtent_ = ext;
        if (same) return;

        destroyFixture(c, EndMode::Keep);
        c.builtCenter_ = center;
        c.builtAngle_ = localAngle;
        c.builtSize_ = size;
        b2PolygonShape box;
        b2CircleShape circle;
        b2FixtureDef fd;
        if (c.shape() == Collider2D::Shape::Box) {
            box.SetAsBox(std::max(size.x * 0.5f, kMinHalfExtent), std::max(size.y * 0.5f, kMinHalfExtent), toB2(center),
                         localAngle);
            fd.shape = &box;
        } else {
            circle.m_p = toB2(center);
            circle.m_radius = std::max(size.x, kMinHalfExtent);
            fd.shape = &circle;
        }
        fd.density = 1.f;
        fd.friction = kDefaultFriction;
        fd.isSensor = c.isTrigger;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
        c.fixture_ = c.host_->CreateFixture(&fd);
        markMass(c);
    }

    // ---- bodies ----------------------------------------------------------------------------

    void createBody(Rigidbody2D& rb) {
        Transform& t = rb.transform();
        glm::vec3 p = t.position();
        b2BodyDef def;
        def.type = toB2(rb.bodyType);
        def.position.Set(p.x, p.y);
        def.angle = zAngle(t.rotation());
        def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
        rb.body_ = world.CreateBody(&def);
        rb.syncedType_ = rb.bodyType;
        rb.syncedVersion_ = t.version();
        rb.syncedPosition_ = {p.x, p.y};
        rb.syncedAngle_ = def.angle;
        rb.syncedRotation_ = t.rotation();
        rb.syncedMass_ = -1.f;
        rb.syncedConstraints_ = -1;
        rb.syncedLinearDrag_ = rb.syncedAngularDrag_ = -1.f;
        rb.syncedGravityScale_ = std::nanf("");
        rb.syncedVelocity_ = {0.f, 0.f};
        rb.syncedAngularVelocity_ = 0.f;
        rb.inWorld_ = true;
        rb.massDirty_ = true;
        hostsDirty = true;
    }

    void applyMass(Rigidbody2D& rb) {
        rb.massDirty_ = false;
        rb.syncedMass_ = rb.mass;
        b2Body* b = rb.body_;
        if (b->GetType() != b2_dynamicBody) return;
        b->ResetMassData();
        b2MassData md;
        b->GetMassData(&md);
        float mass = finiteOr(rb.mass, 1.f);
        if (mass <= 0.f) mass = 1e-4f;
        if (md.mass > 0.f) {
            md.I *= mass / md.mass;
        } else {
            md.center.SetZero();
            md.I = 0.f;
        }
        md.mass = mass;
        b->SetMassData(&md);
    }

    // Quiet: the engine's change epoch says no object, flag or transform changed since the last
    // sync, so only the body's own fields are read.
    void syncBody(Rigidbody2D& rb, bool quiet) {
        if (!rb.body_) createBody(rb);
        b2Body* b = rb.body_;
        if (!quiet) rb.objectLive_ = rb.gameObject().activeInHierarchy() && !rb.isDestroying();
        bool in = rb.simulated && rb.objectLive_;
        if (in != b->IsEnabled())
            withEndMode(rb.isDestroying() ? EndMode::Silent : EndMode::Exit, b, [&] { b->SetEnabled(in); });
        rb.inWorld_ = in;
        if (!in) return;

        if (rb.bodyType != rb.syncedType_) {
            // Contacts are rebuilt by the type change; keep them waiting rather than ending them.
            withEndMode(EndMode::Keep, b, [&] { b->SetType(toB2(rb.bodyType)); });
            rb.syncedType_ = rb.bodyType;
            rb.massDirty_ = true;
        }
        int constraints = rb.constraints | (rb.freezeRotation ? RigidbodyConstraints2D::FreezeRotation : 0);
        if (constraints != rb.syncedConstraints_) {
            b->SetFixedRotation((constraints & RigidbodyConstraints2D::FreezeRotation) != 0);
            rb.syncedConstraints_ = constraints;
            rb.massDirty_ = true;
        }
        if (rb.gravityScale != rb.syncedGravityScale_) {
            b->SetGravityScale(finiteOr(rb.gravityScale, 1.f));
            rb.syncedGravityScale_ = rb.gravityScale;
        }
        if (rb.linearDrag != rb.syncedLinearDrag_ || rb.angularDrag != rb.syncedAngularDrag_) {
            b->SetLinearDamping(std::max(0.f, finiteOr(rb.linearDrag, 0.f)));
            b->SetAngularDamping(std::max(0.f, finiteOr(rb.angularDrag, 0.f)));
            rb.syncedLinearDrag_ = rb.linearDrag;
            rb.syncedAngularDrag_ = rb.angularDrag;
        }
        if (rb.mass != rb.syncedMass_) rb.massDirty_ = true;
        if (quiet) return;

        Transform& t = rb.transform();
        if (t.version() != rb.syncedVersion_) {
            glm::vec3 p = t.position();
            glm::quat r = t.rotation();
            // An unturned body keeps its exact angle; reading it back through the quaternion
            // would nudge it.
            float a = r == rb.syncedRotation_ ? rb.syncedAngle_ : zAngle(r);
            if (p.x != rb.syncedPosition_.x || p.y != rb.syncedPosition_.y || a != rb.syncedAngle_) {
                b->SetTransform(b2Vec2(finiteOr(p.x, 0.f), finiteOr(p.y, 0.f)), finiteOr(a, 0.f));
                b->SetAwake(true);
                rb.syncedPosition_ = {p.x, p.y};
                rb.syncedAngle_ = a;
            }
            rb.syncedRotation_ = r;
            rb.syncedVersion_ = t.version();
            // The move may also have turned or scaled colliders on the body.
            for (Collider2D* c : rb.attached_) c->syncedVersion_ = ~uint64_t(0);
        }
    }

    void pushMotion(Rigidbody2D& rb) {
        b2Body* b = rb.body_;
        if (!b || !rb.inWorld_) return;
        if (rb.velocity != rb.syncedVelocity_) {
            b->SetLinearVelocity(b2Vec2(finiteOr(rb.velocity.x, 0.f), finiteOr(rb.velocity.y, 0.f)));
            if (b->GetType() != b2_staticBody) b->SetAwake(true);
            rb.syncedVelocity_ = rb.velocity;
        }
        if (rb.angularVelocity != rb.syncedAngularVelocity_) {
            b->SetAngularVelocity(glm::radians(finiteOr(rb.angularVelocity, 0.f)));
            if (b->GetType() != b2_staticBody) b->SetAwake(true);
            rb.syncedAngularVelocity_ = rb.angularVelocity;
        }
        if (rb.pendingForce_ != glm::vec2(0.f)) {
            b->ApplyForceToCenter(toB2(rb.pendingForce_), true);
            rb.pendingForce_ = glm::vec2(0.f);
        }
    }

    // Writes the body's pose and velocity back after a step.
    void pullBody(Rigidbody2D& rb) {
        b2Body* b = rb.body_;
        if (!b || !rb.inWorld_ || b->GetType() == b2_staticBody) return;
        const b2Vec2& p = b->GetPosition();
        float a = b->GetAngle();
        Transform& t = rb.transform();
        bool wrote = false;
        if (!t.parent()) {
            // A root's local pose is its world pose: both written with one notification.
            bool moved = p.x != rb.syncedPosition_.x || p.y != rb.syncedPosition_.y;
            bool turned = a != rb.syncedAngle_;
            if (moved || turned) {
                glm::vec3 lp = t.localPosition();
                glm::quat lq = t.localRotation();
                if (moved) {
                    lp = {p.x, p.y, lp.z};
                    rb.syncedPosition_ = {p.x, p.y};
                }
                if (turned) {
                    if (std::abs(lq.x) < 1e-6f && std::abs(lq.y) < 1e-6f) {
                        lq = halfAngleZ(b->GetTransform().q);
                    } else {
                        glm::vec3 e = eulerDegreesFromQuat(lq);
                        e.z = glm::degrees(a);
                        lq = quatFromEulerDegrees(e);
                    }
                    rb.syncedAngle_ = a;
                    rb.syncedRotation_ = lq;
                }
                t.setLocalPose(lp, lq);
                wrote = true;
            }
        } else if (p.x != rb.syncedPosition_.x || p.y != rb.syncedPosition_.y) {
            glm::vec3 cur = t.position();
            t.setPosition(glm::vec3(p.x, p.y, cur.z));
            rb.syncedPosition_ = {p.x, p.y};
            wrote = true;
        }
        if (t.parent() && a != rb.syncedAngle_) {
            glm::quat q = t.rotation();
            if (std::abs(q.x) < 1e-6f && std::abs(q.y) < 1e-6f)
                t.setRotation(halfAngleZ(b->GetTransform().q));
            else {
                glm::vec3 e = t.eulerAngles();
                e.z = glm::degrees(a);
                t.setEulerAngles(e);
            }
            rb.syncedAngle_ = a;
            rb.syncedRotation_ = t.rotation();
            wrote = true;
        }
        if (wrote && !t.children().empty()) pullCascaded = true;
        uint64_t v = t.version();
        if (v != rb.syncedVersion_) {
            rb.syncedVersion_ = v;
            // Colliders riding on the body moved with it; that is no code move.
            for (Collider2D* c : rb.attached_) c->syncedVersion_ = c->transform().version();
        }
        rb.velocity = rb.syncedVelocity_ = toGlm(b->GetLinearVelocity());
        rb.angularVelocity = rb.syncedAngularVelocity_ = glm::degrees(b->GetAngularVelocity());
    }

    // ---- colliders -----------------------------------------------------------------------

    void syncCollider(Collider2D& c) {
        // Most colliders are as the world last saw them; say so with as few reads as possible.
        const SceneObject& o = c.gameObject();
        if (c.fixture_ && o.transform().version() == c.syncedVersion_ && c.enabled() && o.activeInHierarchy() &&
            !o.isDestroying() && !c.isDestroying() && c.isTrigger == c.syncedTrigger_ && c.offset == c.syncedOffset_ &&
            c.extent() == c.syncedExtent_)
            return;
        if (!isLive(c)) {
            // Marked for destruction: gone already as far as contacts go, and without a word.
            if (c.fixture_) destroyFixture(c, c.isDestroying() ? EndMode::Silent : EndMode::Exit);
            return;
        }
        Transform& t = c.transform();
        uint64_t v = t.version();
        bool moved = v != c.syncedVersion_;
        if (moved || !c.host_) resolveHost(c);
        if (c.host_ == c.ownStatic_ && moved) {
            glm::vec3 p = t.position();
            c.ownStatic_->SetTransform(b2Vec2(finiteOr(p.x, 0.f), finiteOr(p.y, 0.f)),
                                       finiteOr(zAngle(t.rotation()), 0.f));
        }
        if (moved || !c.fixture_ || c.isTrigger != c.syncedTrigger_ || c.offset != c.syncedOffset_ ||
            c.extent() != c.syncedExtent_)
            updateFixture(c);
        c.syncedVersion_ = v;
    }

    // Nothing but plain fields can have changed: a collider without a fixture is one that
    // takes no part (becoming live again would have moved the epoch).
    void syncColliderFields() {
        constexpr size_t kAhead = 32;
        const size_t n = watch.size();
        for (size_t i = 0; i < n; ++i) {
            if (i + kAhead < n) __builtin_prefetch(&watch[i + kAhead].c->offset);
            Watch& w = watch[i];
            if (!moved.empty() && wasMoved(w.object)) {
                syncCollider(*w.c);
                w = watchOf(*w.c);
                continue;
            }
            if (!w.live) continue;
            Collider2D& c = *w.c;
            if (w.same(c)) continue;
            syncCollider(c);
            w = watchOf(c);
        }
    }

    // Move targets and frozen axes for the coming step; undone or enforced after it.
    void prepareStep(Rigidbody2D& rb, float dt) {
        b2Body* b = rb.body_;
        if (!b || !rb.inWorld_) return;
        int lock = rb.syncedConstraints_ & RigidbodyConstraints2D::FreezePosition;
        if (rb.hasMoveTarget_) {
            rb.hasMoveTarget_ = false;
            if (b->GetType() != b2_staticBody && dt > 0.f) {
                frozen.push_back({&rb, b->GetPosition(), b->GetLinearVelocity(), true});
                b->SetLinearVelocity(
                    b2Vec2((rb.moveTarget_.x - b->GetPosition().x) / dt, (rb.moveTarget_.y - b->GetPosition().y) / dt));
                b->SetAwake(true);
                return;
            }
        }
        if (lock) {
            b2Vec2 v = b->GetLinearVelocity();
            if (lock & RigidbodyConstraints2D::FreezePositionX) v.x = 0.f;
            if (lock & RigidbodyConstraints2D::FreezePositionY) v.y = 0.f;
            b->SetLinearVelocity(v);
            frozen.push_back({&rb, b->GetPosition(), v, false});
        }
    }

    // With a step's dt, also readies each body for the step in the same pass.
    void sync(const float* stepDt = nullptr) {
        Engine& engine = self.engine();
        bool quiet = engine.changeEpoch() == seenEpoch;
        moved.clear();
        // Only transforms moved (the usual case: a few objects placed by code): the objects
        // that moved get a full look, everything else the quiet one.
        if (!quiet) quiet = engine.movedSince(seenEpoch, [this](const SceneObject& o) { moved.push_back(&o); });
        for (size_t i = 0; i < bodies.size(); ++i) {
            Rigidbody2D& rb = *bodies[i];
            syncBody(rb, quiet && (moved.empty() || !wasMoved(&rb.gameObject())));
        }
        if (hostsDirty) {
            hostsDirty = false;
            quiet = false;
            // Colliders without a host yet get one, with their fixture, in the pass below.
            for (Collider2D* c : colliders)
                if (c->host_ && isLive(*c)) resolveHost(*c);
        }
        if (quiet && watch.size() == colliders.size()) {
            syncColliderFields();
        } else {
            watch.resize(colliders.size());
            for (size_t i = 0; i < colliders.size(); ++i) {
                syncCollider(*colliders[i]);
                watch[i] = watchOf(*colliders[i]);
            }
        }
        for (Rigidbody2D* rb : bodies) {
            if (rb->massDirty_ && rb->body_ && rb->inWorld_) applyMass(*rb);
            pushMotion(*rb);
            if (stepDt) prepareStep(*rb, *stepDt);
        }
        seenEpoch = engine.changeEpoch();
    }

    // ---- our own overlap test for pairs Box2D leaves out -----------------------------------

    struct KinematicQuery : b2QueryCallback {
        b2Fixture* self = nullptr;
        std::vector<std::pair<b2Fixture*, b2Fixture*>>* out = nullptr;
        bool ReportFixture(b2Fixture* other) override {
            b2Body* a = self->GetBody();
            b2Body* b = other->GetBody();
            if (a == b || b->GetType() == b2_dynamicBody) return true;
            if (!self->IsSensor() && !other->IsSensor()) return true;
            // Two kinematic bodies see each other twice; keep one.
            if (b->GetType() == b2_kinematicBody && colliderOf(other)->handleIndex() < colliderOf(self)->handleIndex())
                return true;
            if (b2TestOverlap(self->GetShape(), 0, other->GetShape(), 0, a->GetTransform(), b->GetTransform()))
                out->emplace_back(self, other);
            return true;
        }
    };

    // Box2D makes no contact unless one side is dynamic; engines still report a kinematic body
    // meeting a trigger, so those pairs are tested here.
    void kinematicTriggers() {
        bool anyManual = false;
        for (Pair& p : pairs) {
            if (p.manual) {
                p.seen = false;
                anyManual = true;
            }
        }
        auto& found = kinematicFound;
        found.clear();
        KinematicQuery q;
        q.out = &found;
        for (Rigidbody2D* rb : bodies) {
            b2Body* b = rb->body_;
            if (!b || !rb->inWorld_ || b->GetType() != b2_kinematicBody) continue;
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                q.self = f;
                world.QueryAABB(&q, f->GetAABB(0));
            }
        }
        for (auto& [fa, fb] : found) begin(colliderOf(fa), colliderOf(fb), nullptr, true, true);
        if (!anyManual) return;
        for (size_t i = pairs.size(); i-- > 0;)
            if (pairs[i].manual && !pairs[i].seen) endPair(i, EndMode::Exit);
    }

    // ---- dispatch --------------------------------------------------------------------------

    // Whether anything on the object can hear a contact: colliders and bodies never do, so a
    // wall or a peg with nothing else on it costs no calls. Refreshed when components come or go.
    bool listens(SceneObject& o, Collider2D::ListenCache& cache) const {
        uint64_t epoch = self.engine().componentsEpoch();
        if (cache.epoch == epoch && cache.object == &o) return cache.listens;
        cache.epoch = epoch;
        cache.object = &o;
        cache.listens = false;
        cache.deaf = 0;
        const auto& comps = o.components();
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* comp = comps[i].get();
            if (!dynamic_cast<Collider2D*>(comp) && !dynamic_cast<Rigidbody2D*>(comp)) cache.listens = true;
            // The engine's own shapes and bodies keep the default (empty) callbacks.
            const std::type_info& type = typeid(*comp);
            if (i < 64 &&
                (type == typeid(BoxCollider2D) || type == typeid(CircleCollider2D) || type == typeid(Rigidbody2D)))
                cache.deaf |= uint64_t(1) << i;
        }
        return cache.listens;
    }

    int receivers(Collider2D& c, SceneObject* out[2], const Collider2D::ListenCache* caches[2] = nullptr) const {
        int n = 0;
        if (listens(c.gameObject(), c.listenOwn_)) {
            if (caches) caches[n] = &c.listenOwn_;
            out[n++] = &c.gameObject();
        }
        if (c.hostRigidbody_ && &c.hostRigidbody_->gameObject() != &c.gameObject() &&
            listens(c.hostRigidbody_->gameObject(), c.listenBody_)) {
            if (caches) caches[n] = &c.listenBody_;
            out[n++] = &c.hostRigidbody_->gameObject();
        }
        return n;
    }

    template <class Fn>
    void toComponents(SceneObject& o, const Collider2D::ListenCache& cache, Fn&& fn) const {
        for (size_t i = 0; i < o.components().size(); ++i) {
            if (!o.activeInHierarchy() || o.isDestroying()) return;
            // Skipped only while the components are the ones the mask was made from.
            if (i < 64 && (cache.deaf >> i & 1) && cache.epoch == self.engine().componentsEpoch()) continue;
            Component* comp = o.components()[i].get();
            if (!comp->isDestroying()) fn(*comp);
        }
    }

    static Collision2D collision(Collider2D& own, Collider2D& other, const Snapshot& s, bool ownIsA) {
        Collision2D c;
        c.collider = &other;
        c.otherCollider = &own;
        c.rigidbody = other.hostRigidbody_;
        c.gameObject = &other.gameObject();
        c.contactCount = s.count;
        glm::vec2 n = toGlm(s.normal);
        if (ownIsA) n = -n;
        for (int i = 0; i < s.count; ++i) {
            auto k = static_cast<size_t>(i);
            c.contacts[k] = ContactPoint2D{toGlm(s.points[k]), n, s.separations[k]};
        }
        glm::vec2 va = toGlm(s.velocityA), vb = toGlm(s.velocityB);
        c.relativeVelocity = ownIsA ? vb - va : va - vb;
        return c;
    }

    enum class Call { Enter, Stay, Exit };

    // Pointers stay valid through one event: destruction waits for the end of the frame.
    void deliver(Collider2D& own, Collider2D& other, bool trigger, Call call, const Snapshot& s, bool ownIsA) {
        SceneObject* targets[2];
        const Collider2D::ListenCache* caches[2];
        int n = receivers(own, targets, caches);
        if (n == 0) return;
        if (trigger) {
            for (int i = 0; i < n; ++i)
                toComponents(*targets[i], *caches[i], [&](Component& comp) {
                    if (call == Call::Enter)
                        comp.OnTriggerEnter2D(&other);
                    else if (call == Call::Stay)
                        comp.OnTriggerStay2D(&other);
                    else
                        comp.OnTriggerExit2D(&other);
                });
            return;
        }
        Collision2D c = collision(own, other, s, ownIsA);
        for (int i = 0; i < n; ++i)
            toComponents(*targets[i], *caches[i], [&](Component& comp) {
                if (call == Call::Enter)
                    comp.OnCollisionEnter2D(c);
                else if (call == Call::Stay)
                    comp.OnCollisionStay2D(c);
                else
                    comp.OnCollisionExit2D(c);
            });
    }

    void deliverBoth(const Ref<Collider2D>& a, const Ref<Collider2D>& b, bool trigger, Call call, const Snapshot& s,
                     bool toA = true, bool toB = true) {
        // A side destroyed since takes its pair with it, unheard.
        Collider2D* ca = a.get();
        Collider2D* cb = b.get();
        if (!ca || !cb) return;
        if (toA) deliver(*ca, *cb, trigger, call, s, true);
        if (toB) deliver(*cb, *ca, trigger, call, s, false);
    }

    struct Stay {
        Ref<Collider2D> a, b;
        bool trigger;
        bool toA, toB;
        Snapshot snap;
    };
    std::vector<Stay> stayBuffer;
    std::vector<Event> eventBuffer;

    void dispatch() {
        // Everything is taken before the first call, so callbacks that change the world only
        // add to the next dispatch.
        std::vector<Stay> stays;
        stays.swap(stayBuffer);
        stays.clear();
        SceneObject* scratch[2];
        const uint64_t stamp = listenStamp();
        for (Pair& p : pairs) {
            if (p.stale || p.bornStep == stepIndex) continue;
            if (p.heardAt != stamp) {
                p.toA = receivers(*p.rawA, scratch) > 0;
                p.toB = receivers(*p.rawB, scratch) > 0;
                p.heardAt = stamp;
            }
            if (p.toA || p.toB)
                stays.push_back({p.a, p.b, p.trigger, p.toA, p.toB, p.trigger ? Snapshot{} : snapshot(p.contact)});
        }
        std::vector<Event> evs;
        evs.swap(eventBuffer);
        evs.swap(events);
        // Partings first, so an object moving from one trigger to the next leaves before it enters.
        for (auto& e : evs)
            if (e.kind == Kind::Exit && !e.bornThisStep) deliverBoth(e.a, e.b, e.trigger, Call::Exit, e.snap);
        for (auto& e : evs)
            if (e.kind == Kind::Enter) deliverBoth(e.a, e.b, e.trigger, Call::Enter, e.snap);
        for (auto& e : evs)
            if (e.kind == Kind::Exit && e.bornThisStep) deliverBoth(e.a, e.b, e.trigger, Call::Exit, e.snap);
        for (auto& s : stays) deliverBoth(s.a, s.b, s.trigger, Call::Stay, s.snap, s.toA, s.toB);
        evs.clear();
        eventBuffer.swap(evs);
        stays.clear();
        stayBuffer.swap(stays);
    }

    struct Frozen {
        Rigidbody2D* rb;
        b2Vec2 position;
        b2Vec2 velocity;
        bool restoreVelocity;
    };
    std::vector<Frozen> frozen;
    std::vector<std::pair<b2Fixture*, b2Fixture*>> kinematicFound;

    void step(float dt) {
        frozen.clear();
        sync(&dt);
        ++stepIndex;
        world.Step(dt, kVelocityIterations, kPositionIterations);
        for (auto& f : frozen) {
            b2Body* b = f.rb->body_;
            if (f.restoreVelocity) {
                b->SetLinearVelocity(f.velocity);
                continue;
            }
            int lock = f.rb->syncedConstraints_;
            b2Vec2 p = b->GetPosition();
            b2Vec2 v = b->GetLinearVelocity();
            if (lock & RigidbodyConstraints2D::FreezePositionX) p.x = f.position.x, v.x = 0.f;
            if (lock & RigidbodyConstraints2D::FreezePositionY) p.y = f.position.y, v.y = 0.f;
            b->SetTransform(p, b->GetAngle());
            b->SetLinearVelocity(v);
        }
        pullCascaded = false;
        for (Rigidbody2D* rb : bodies) pullBody(*rb);
        // The poses just written are the world's own; only they moved the epoch since the sync,
        // unless one carried children along.
        seenEpoch = pullCascaded ? 0 : self.engine().changeEpoch();
        kinematicTriggers();
        // Pairs left waiting by a rebuild that did not touch again have ended.
        for (size_t i = pairs.size(); i-- > 0;)
            if (pairs[i].stale) {
                pairs[i].stale = false;
                endPair(i, EndMode::Exit);
            }
        dispatch();
    }
};

// ---- Physics2D ---------------------------------------------------------------------------

Physics2D::Physics2D(Engine& engine) : System(engine), impl_(std::make_unique<Impl>(*this)) {}

Physics2D::~Physics2D() {
    for (Collider2D* c : impl_->colliders) {
        c->physics_ = nullptr;
        c->fixture_ = nullptr;
        c->host_ = c->ownStatic_ = nullptr;
        c->hostRigidbody_ = nullptr;
    }
    for (Rigidbody2D* rb : impl_->bodies) {
        rb->physics_ = nullptr;
        rb->body_ = nullptr;
        rb->attached_.clear();
    }
    impl_->world.SetContactListener(nullptr);
}

void Physics2D::setGravity(glm::vec2 g) { impl_->world.SetGravity(toB2(g)); }
glm::vec2 Physics2D::gravity() const { return toGlm(impl_->world.GetGravity()); }

void Physics2D::syncTransforms() { impl_->sync(); }

void Physics2D::fixedStep(float dt) { impl_->step(dt); }

int Physics2D::bodyCount() const { return impl_->world.GetBodyCount(); }

int Physics2D::contactCount() const {
    int n = 0;
    for (auto& p : impl_->pairs)
        if (!p.stale) ++n;
    return n;
}

void Physics2D::add(Rigidbody2D& rb) {
    if (rb.physics_) return;
    rb.physics_ = this;
    impl_->bodies.push_back(&rb);
    impl_->hostsDirty = true;
    impl_->seenEpoch = 0;
}

void Physics2D::add(Collider2D& c) {
    if (c.physics_) return;
    c.physics_ = this;
    c.serial_ = impl_->nextSerial++;
    impl_->colliders.push_back(&c);
    impl_->seenEpoch = 0;
}

void Physics2D::remove(Rigidbody2D& rb) {
    if (rb.physics_ != this) return;
    Impl& m = *impl_;
    // Its colliders stay and fall back to static ones, unless they go too.
    auto attached = rb.attached_;
    for (Collider2D* c : attached) m.detachFromHost(*c, c->isDestroying() ? EndMode::Silent : EndMode::Keep);
    if (rb.body_) {
        m.withEndMode(EndMode::Silent, rb.body_, [&] { m.world.DestroyBody(rb.body_); });
        rb.body_ = nullptr;
    }
    std::erase(m.bodies, &rb);
    rb.physics_ = nullptr;
    m.hostsDirty = true;
    m.seenEpoch = 0;
}

void Physics2D::remove(Collider2D& c) {
    if (c.physics_ != this) return;
    Impl& m = *impl_;
    m.detachFromHost(c, EndMode::Silent);
    m.destroyOwnStatic(c);
    m.endPairsOf(&c, EndMode::Silent);
    std::erase(m.colliders, &c);
    c.physics_ = nullptr;
    m.seenEpoch = 0;
}

void Physics2D::componentDestroyed(Component& component) {
    if (auto* c = dynamic_cast<Collider2D*>(&component))
        remove(*c);
    else if (auto* rb = dynamic_cast<Rigidbody2D*>(&component))
        remove(*rb);
}

// ---- queries -----------------------------------------------------------------------------

std::vector<Collider2D*> Physics2D::overlapPointAll(glm::vec2 world) {
    impl_->sync();
    struct Query : b2QueryCallback {
        b2Vec2 point;
        std::vector<Collider2D*> out;
        bool ReportFixture(b2Fixture* f) override {
            Collider2D* c = colliderOf(f);
            if (f->GetBody()->IsEnabled() && isLive(*c) && f->TestPoint(point)) out.push_back(c);
            return true;
        }
    } q;
    q.point = toB2(world);
    b2AABB box;
    box.lowerBound = q.point - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = q.point + b2Vec2(1e-4f, 1e-4f);
    impl_->world.QueryAABB(&q, box);
    std::vector<std::pair<float, Collider2D*>> keyed;
    keyed.reserve(q.out.size());
    for (Collider2D* c : q.out) keyed.emplace_back(c->transform().position().z, c);
    std::sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return a.second->serial_ > b.second->serial_;
    });
    std::vector<Collider2D*> out;
    out.reserve(keyed.size());
    for (auto& k : keyed) out.push_back(k.second);
    return out;
}

Collider2D* Physics2D::overlapPoint(glm::vec2 world) {
    auto all = overlapPointAll(world);
    return all.empty() ? nullptr : all.front();
}

std::vector<RaycastHit2D> Physics2D::raycastAll(glm::vec2 origin, glm::vec2 direction, float distance) {
    impl_->sync();
    std::vector<RaycastHit2D> hits;
    float len = glm::length(direction);
    if (!(len > 0.f) || !std::isfinite(len) || !(distance > 0.f)) return hits;
    glm::vec2 dir = direction / len;
    float reach = std::isfinite(distance) ? std::min(distance, kFarRay) : kFarRay;
    struct Cast : b2RayCastCallback {
        float reach;
        std::vector<RaycastHit2D>* out;
        float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
            Collider2D* c = colliderOf(f);
            if (!isLive(*c)) return -1.f;
            out->push_back({c, toGlm(point), toGlm(normal), fraction * reach, fraction});
            return 1.f;
        }
    } cast;
    cast.reach = reach;
    cast.out = &hits;
    impl_->world.RayCast(&cast, toB2(origin), toB2(origin + dir * reach));
    std::sort(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
    return hits;
}

RaycastHit2D Physics2D::raycast(glm::vec2 origin, glm::vec2 direction, float distance) {
    auto hits = raycastAll(origin, direction, distance);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

// ---- components --------------------------------------------------------------------------

void Rigidbody2D::Awake() { engine().get<Physics2D>().add(*this); }

void Rigidbody2D::OnDestroy() {
    if (physics_) physics_->remove(*this);
}

void Rigidbody2D::AddForce(glm::vec2 force, ForceMode2D mode) {
    if (!std::isfinite(force.x) || !std::isfinite(force.y)) return;
    if (mode == ForceMode2D::Force) {
        pendingForce_ += force;
        return;
    }
    // An impulse shows in the velocity at once; the world takes it with the velocity.
    if (bodyType == RigidbodyType2D::Dynamic) velocity += force / (mass > 0.f ? mass : 1e-4f);
}

void Rigidbody2D::MovePosition(glm::vec2 target) {
    hasMoveTarget_ = true;
    moveTarget_ = target;
}

glm::vec2 Rigidbody2D::position() const {
    if (body_) return toGlm(body_->GetPosition());
    glm::vec3 p = transform().position();
    return {p.x, p.y};
}

bool Rigidbody2D::isAwake() const { return body_ && body_->IsAwake(); }

void Collider2D::Awake() { engine().get<Physics2D>().add(*this); }

void Collider2D::OnDestroy() {
    if (physics_) physics_->remove(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const { return gameObject().getComponentInParent<Rigidbody2D>(); }

bool Collider2D::overlapPoint(glm::vec2 world) const {
    return fixture_ && isActiveAndEnabled() && fixture_->TestPoint(toB2(world));
}

glm::vec2 Collider2D::worldCenter() const {
    glm::vec3 p = transform().transformPoint(glm::vec3(offset, 0.f));
    return {p.x, p.y};
}

}  // namespace platform
