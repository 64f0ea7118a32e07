/*
 * Finds overlapping trigger boxes and ray hits, working straight from the colliders' transforms.
 * Colliders enrol in Awake and stay listed until they are destroyed. A fixed step turns each live
 * box collider into an oriented world box, tests the pairs, compares them with the pairs kept from
 * the step before, and only then sends the calls. Raycasts build their boxes afresh, so they see
 * moves made since the last step.
 */
#include "platform/physics/Physics3D.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace platform {

namespace {

using Obb = Physics3D::Obb;

bool isLive(const Collider& c) { return c.enabled() && c.gameObject().activeInHierarchy() && !c.isDestroying(); }

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The box in world space. A scale of 0 on an axis flattens the box to a plane there.
bool worldBox(BoxCollider& box, Obb& out) {
    glm::mat4 m = box.transform().localToWorldMatrix();
    out.collider = &box;
    out.center = glm::vec3(m * glm::vec4(box.center, 1.f));
    for (int i = 0; i < 3; ++i) {
        glm::vec3 col(m[i]);
        float len = glm::length(col);
        glm::vec3 unit(0.f);
        unit[i] = 1.f;
        // A flattened axis has no direction to normalise, so the world axis stands in and avoids a
        // division by zero.
        out.axis[static_cast<size_t>(i)] = len > 1e-12f ? col / len : unit;
        out.half[i] = len * std::abs(box.size[i]) * 0.5f;
    }
    return finite(out.center) && finite(out.half);
}

// Separating-axis test of two oriented boxes; touching counts as overlapping.
bool overlap(const Obb& a, const Obb& b) {
    constexpr float kEps = 1e-6f;
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axis[static_cast<size_t>(i)], b.axis[static_cast<size_t>(j)]);
            // Near-parallel edges have a cross product close to zero, where rounding alone could
            // report a gap; the small addition absorbs that.
            absR[i][j] = std::abs(r[i][j]) + kEps;
        }
    glm::vec3 d = b.center - a.center;
    float t[3] = {glm::dot(d, a.axis[0]), glm::dot(d, a.axis[1]), glm::dot(d, a.axis[2])};
    const glm::vec3& ea = a.half;
    const glm::vec3& eb = b.half;
    for (int i = 0; i < 3; ++i) {
        float ra = ea[i];
        float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        // Strictly greater, so touching passes: half extents of 0.5 with centres 1 apart compare 1
        // against just over 1.
        if (std::abs(t[i]) > ra + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        float rb = eb[j];
        if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + rb) return false;
    }
    // Cross products of an axis of each box.
    for (int i = 0; i < 3; ++i) {
        // The cross axis is left unnormalised, since its length scales the distance and both radii
        // alike.
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            float dist = std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            if (dist > ra + rb) return false;
        }
    }
    return true;
}

// Slab test in the box's frame; the axes are unit, so distances stay world distances.
bool rayHit(const Obb& box, glm::vec3 origin, glm::vec3 dir, float maxDistance, RaycastHit& hit) {
    glm::vec3 rel = origin - box.center;
    // The range starts at 0, so a box wholly behind the origin fails once tMax turns negative.
    float tMin = 0.f, tMax = maxDistance;
    int enterAxis = -1;
    float enterSign = 0.f;
    for (int i = 0; i < 3; ++i) {
        const glm::vec3& u = box.axis[static_cast<size_t>(i)];
        float o = glm::dot(rel, u);
        float d = glm::dot(dir, u);
        float h = box.half[i];
        if (std::abs(d) < 1e-12f) {
            // A ray parallel to this slab never crosses its faces: it either stays between them or
            // misses the box.
            if (o < -h || o > h) return false;
            continue;
        }
        float t1 = (-h - o) / d, t2 = (h - o) / d;
        float sign = -1.f;
        // A ray running against the axis meets the far face first: h 1, o 5, d -1 give 6 and 4,
        // swapped to enter at 4 with the normal along +axis.
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1.f;
        }
        if (t1 > tMin) {
            tMin = t1;
            enterAxis = i;
            enterSign = sign;
        }
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return false;
    }
    hit.collider = box.collider;
    hit.distance = tMin;
    hit.point = origin + dir * tMin;
    // No entry face was recorded when the ray starts inside, so the normal faces back along the
    // ray.
    hit.normal = enterAxis >= 0 ? box.axis[static_cast<size_t>(enterAxis)] * enterSign : -dir;
    return true;
}

// Calls fn on the collider's own object, then on its Rigidbody's object when that is a different
// one. A component's own enabled flag is not checked here.
void toReceivers(Collider& c, const std::function<void(Component&)>& fn) {
    SceneObject* targets[2] = {&c.gameObject(), nullptr};
    if (Rigidbody* rb = c.attachedRigidbody())
        if (&rb->gameObject() != &c.gameObject()) targets[1] = &rb->gameObject();
    for (SceneObject* o : targets) {
        if (!o) continue;
        for (size_t i = 0; i < o->components().size(); ++i) {
            // Checked again before each component, as a handler may have just deactivated or
            // destroyed the object.
            if (!o->activeInHierarchy() || o->isDestroying()) break;
            Component* comp = o->components()[i].get();
            if (!comp->isDestroying()) fn(*comp);
        }
    }
}

}  // namespace

Physics3D::~Physics3D() {
    // Clears the back pointers so that a collider outliving this system does not call into it from
    // OnDestroy.
    for (Collider* c : colliders_) c->physics_ = nullptr;
}

void Physics3D::add(Collider& c) {
    if (c.physics_) return;
    c.physics_ = this;
    colliders_.push_back(&c);
}

void Physics3D::remove(Collider& c) {
    // Both componentDestroyed and OnDestroy lead here; whichever comes second finds the pointer
    // cleared and returns.
    if (c.physics_ != this) return;
    // Destroyed: its overlaps end without exit calls.
    std::erase_if(pairs_, [&](const Pair& p) { return p.keyA == c.handleIndex() || p.keyB == c.handleIndex(); });
    std::erase(colliders_, &c);
    c.physics_ = nullptr;
}

void Physics3D::componentDestroyed(Component& component) {
    if (auto* c = dynamic_cast<Collider*>(&component)) remove(*c);
}

void Physics3D::fixedStep(float /*dt*/) {
    std::vector<Obb>& boxes = boxes_;
    boxes.clear();
    for (Collider* c : colliders_) {
        auto* box = dynamic_cast<BoxCollider*>(c);
        Obb obb;
        if (box && isLive(*box) && worldBox(*box, obb)) boxes.push_back(obb);
    }
    // Pairs not marked again below have parted, whether by moving, being disabled or no longer
    // having a trigger.
    for (Pair& p : pairs_) p.seen = false;
    std::vector<size_t>& entered = entered_;
    std::vector<size_t>& stayed = stayed_;
    entered.clear();
    stayed.clear();
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            Collider* a = boxes[i].collider;
            Collider* b = boxes[j].collider;
            if (!a->isTrigger && !b->isTrigger) continue;
            if (&a->gameObject() == &b->gameObject()) continue;
            if (requireRigidbody && !a->attachedRigidbody() && !b->attachedRigidbody()) continue;
            if (!overlap(boxes[i], boxes[j])) continue;
            uint32_t ka = a->handleIndex(), kb = b->handleIndex();
            // Matches the pair in either order, so it does not enter twice if the two colliders
            // swap places in the list.
            auto it = std::find_if(pairs_.begin(), pairs_.end(), [&](const Pair& p) {
                return (p.keyA == ka && p.keyB == kb) || (p.keyA == kb && p.keyB == ka);
            });
            if (it != pairs_.end()) {
                it->seen = true;
                stayed.push_back(static_cast<size_t>(it - pairs_.begin()));
            } else {
                // Kept as an index because push_back may move the pairs; with three pairs stored,
                // the new one is 3.
                entered.push_back(pairs_.size());
                pairs_.push_back({Ref<Collider>(a), Ref<Collider>(b), ka, kb, true});
            }
        }

    std::vector<Call>& calls = calls_;
    calls.clear();
    for (const Pair& p : pairs_) {
        if (p.seen) continue;
        // A side marked for destruction takes the pair with it, unheard.
        bool destroyed = !p.a || !p.b || p.a->isDestroying() || p.b->isDestroying();
        if (!destroyed) calls.push_back({p.a, p.b, 0});
    }
    // Must run before the erase below, which shifts the positions these indices refer to.
    for (size_t i : entered) calls.push_back({pairs_[i].a, pairs_[i].b, 1});
    for (size_t i : stayed) calls.push_back({pairs_[i].a, pairs_[i].b, 2});
    std::erase_if(pairs_, [](const Pair& p) { return !p.seen; });

    // Partings first, so a volume moving from one box to the next leaves before it enters. By
    // index: nothing a handler does runs another step, but the list is the system's own.
    for (size_t n = 0; n < calls.size(); ++n) {
        const Call call = calls[n];
        for (int side = 0; side < 2; ++side) {
            // Resolved anew for each side, since a handler on the first side may have destroyed
            // either collider.
            Collider* own = (side == 0 ? call.a : call.b).get();
            Collider* other = (side == 0 ? call.b : call.a).get();
            if (!own || !other) break;
            toReceivers(*own, [&](Component& comp) {
                if (call.kind == 0)
                    comp.OnTriggerExit(other);
                else if (call.kind == 1)
                    comp.OnTriggerEnter(other);
                else
                    comp.OnTriggerStay(other);
            });
        }
    }
}

std::vector<RaycastHit> Physics3D::raycastHits(glm::vec3 origin, glm::vec3 direction, float maxDistance) {
    std::vector<RaycastHit> hits;
    float len = glm::length(direction);
    // The negated comparisons also reject NaN. An infinite maxDistance is allowed.
    if (!(len > 0.f) || !std::isfinite(len) || !finite(origin) || !(maxDistance >= 0.f)) return hits;
    // Normalised so that distances are in world units: directions (0,0,5) and (0,0,1) give the
    // same hits.
    glm::vec3 dir = direction / len;
    for (Collider* c : colliders_) {
        auto* box = dynamic_cast<BoxCollider*>(c);
        Obb obb;
        RaycastHit hit;
        if (box && isLive(*box) && worldBox(*box, obb) && rayHit(obb, origin, dir, maxDistance, hit))
            hits.push_back(hit);
    }
    // Stable, so hits at equal distance keep the order in which their colliders were added.
    std::stable_sort(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
    return hits;
}

std::vector<Collider*> Physics3D::raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance) {
    std::vector<Collider*> out;
    for (auto& h : raycastHits(origin, direction, maxDistance)) out.push_back(h.collider);
    return out;
}

// Leaves hit untouched when it returns false.
bool Physics3D::raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance) {
    auto hits = raycastHits(origin, direction, maxDistance);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

void Collider::Awake() { engine().get<Physics3D>().add(*this); }

void Collider::OnDestroy() {
    if (physics_) physics_->remove(*this);
}

// Nothing is stored here, so a reparented collider is judged by its new ancestors at the next
// call.
Rigidbody* Collider::attachedRigidbody() const { return gameObject().getComponentInParent<Rigidbody>(); }

}  // namespace platform
