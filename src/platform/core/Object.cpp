/*
 * Implements the scene tree: transforms store local values, and world values are computed on
 * demand by walking up through the parents. World setters convert to local values, then touch()
 * bumps versions down the subtree and tells the engine. Activity is cached per object; setActive()
 * and setParent() lead to refreshActive(), which updates the cache down the tree and calls the
 * engine when it flips. Components belong to an object and pass timers and coroutines to the
 * engine's scheduler.
 */
#include "platform/core/Object.h"

#include "platform/core/Engine.h"
#include "platform/registry/schema/Schema.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>

namespace platform {

// ---- rotations -------------------------------------------------------------------------

namespace {
// fmod keeps the sign of its input, so negative results are shifted up: -90 becomes 270, while 725
// becomes 5.
float normaliseDegrees(float d) {
    float r = std::fmod(d, 360.f);
    if (r < 0.f) r += 360.f;
    // Values a hair under 360 read as 0, as rotations built from 0 expect.
    if (r > 359.9995f) r = 0.f;
    return r;
}
}  // namespace

// Z, then X, then Y, the order 2D and 3D game engines apply Euler angles in.
glm::quat quatFromEulerDegrees(const glm::vec3& degrees) {
    glm::vec3 r = glm::radians(degrees);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

glm::vec3 eulerDegreesFromQuat(const glm::quat& qIn) {
    glm::quat q = glm::normalize(qIn);
    // Inverse of Y·X·Z: read the rotation matrix.
    glm::mat3 m = glm::mat3_cast(q);
    // glm indexes by column first, so this is column 2, row 1, which holds -sin(x) for this
    // rotation order. Rounding can push it slightly past 1, where asin would give NaN, hence the
    // clamp.
    float sx = -m[2][1];
    sx = std::clamp(sx, -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x near 90 or 270 degrees, cos(x) is close to 0 and the terms used above vanish, as
        // y and z now turn about the same axis. z is fixed at 0 and y takes the whole turn: (90,
        // 30, 10) comes back as (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    return {normaliseDegrees(deg.x), normaliseDegrees(deg.y), normaliseDegrees(deg.z)};
}

// ---- Transform -------------------------------------------------------------------------

void Transform::touch() {
    ++version_;
    owner_.engine_.noteChange(&owner_);
    for (Transform* c : children_) c->touch();
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Transform::siblingIndex() const {
    if (parent_) {
        auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        return static_cast<int>(it - parent_->children_.begin());
    }
    if (Scene* s = owner_.scene()) {
        auto& roots = s->roots_;
        auto it = std::find(roots.begin(), roots.end(), &owner_);
        return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
    }
    return 0;
}

void Transform::setSiblingIndex(int index) {
    auto move = [index](auto& list, auto* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        list.erase(it);
        // Clamped after the erase, so the index counts places without the moved item: moving A to
        // 5 in [A, B, C] leaves [B, C], clamps to 2 and gives [B, C, A].
        int clamped = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + clamped, item);
    };
    if (parent_)
        move(parent_->children_, this);
    else if (Scene* s = owner_.scene())
        move(s->roots_, &owner_);
    owner_.engine_.noteChange();
}

void Transform::setAsLastSibling() { setSiblingIndex(1 << 30); }

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        // The first child with the name wins and the search never goes back: if two children are
        // called A and only the second has a child B, A/B gives null.
        for (Transform* c : cur->children_)
            if (c->owner_.name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

// The walk starts at this transform, so it is true for itself as well; setParent() needs that to
// refuse a transform as its own parent.
bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

namespace {
// Searched from the back: what leaves a list is most often what joined it last.
template <class T>
void eraseOne(std::vector<T*>& list, T* item) {
    auto it = std::find(list.rbegin(), list.rend(), item);
    // A reverse iterator's base() points one past its element, so stepping once more first gives
    // the forward iterator to the element itself.
    if (it != list.rend()) list.erase(std::next(it).base());
}
}  // namespace

void Transform::detachFromParent() {
    if (parent_) {
        eraseOne(parent_->children_, this);
        parent_ = nullptr;
    } else if (Scene* s = owner_.scene()) {
        eraseOne(s->roots_, &owner_);
    }
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    assert((!parent || !parent->isChildOf(*this)) && "a transform cannot become its own descendant");
    // Repeats the assert's test because NDEBUG builds drop asserts. The request is then ignored,
    // as a cycle would make every upward walk endless.
    if (parent && parent->isChildOf(*this)) return;
    // World values must be read before detaching, since they are computed through the old parent.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();
    detachFromParent();
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
        Scene* target = parent->owner_.scene();
        if (target != owner_.scene()) {
            // Children live in their parent's scene.
            std::vector<Transform*> stack{this};
            while (!stack.empty()) {
                Transform* t = stack.back();
                stack.pop_back();
                t->owner_.scene_ = target;
                for (Transform* c : t->children_) stack.push_back(c);
            }
        }
    } else if (Scene* s = owner_.scene()) {
        s->roots_.push_back(&owner_);
    }
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        // Scales multiply per axis, so the old world scale is divided by the new parent's: world 6
        // under parent 2 gives local 3. Where the parent's scale is 0, the world value is stored
        // as it is.
        glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.f);
        auto safeDiv = [](float a, float b) { return b == 0.f ? a : a / b; };
        localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
    }
    // Needed even after the setters above, because localScale_ was written directly; and when
    // local values are kept, the world pose can still change.
    touch();
    // More than a move: the hierarchy changed.
    owner_.engine_.noteChange();
    // Comes last, so the engine's activation calls find the new parent and scene in place.
    owner_.refreshActive();
}

glm::vec3 Transform::localEulerAngles() const { return eulerDegreesFromQuat(localRotation_); }
void Transform::setLocalEulerAngles(const glm::vec3& degrees) { setLocalRotation(quatFromEulerDegrees(degrees)); }

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                  glm::scale(glm::mat4(1.f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * m : m;
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return glm::vec3(parent_->localToWorldMatrix() * glm::vec4(localPosition_, 1.f));
}

void Transform::setPosition(const glm::vec3& p) {
    if (!parent_)
        localPosition_ = p;
    else
        localPosition_ = glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1.f));
    touch();
}

glm::quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::setRotation(const glm::quat& q) {
    localRotation_ = parent_ ? glm::inverse(parent_->rotation()) * q : q;
    touch();
}

glm::vec3 Transform::eulerAngles() const { return eulerDegreesFromQuat(rotation()); }
void Transform::setEulerAngles(const glm::vec3& degrees) { setRotation(quatFromEulerDegrees(degrees)); }

glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.f));
}
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.f));
}

// Multiplying on the right turns about the transform's own axes; on the left it would turn about
// the parent's.
void Transform::rotate(const glm::vec3& degrees) { setLocalRotation(localRotation_ * quatFromEulerDegrees(degrees)); }

// ---- SceneObject -----------------------------------------------------------------------

SceneObject::SceneObject(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), transform_(*this) {
    // One counter serves the whole process, and being atomic it gives distinct serials, from 1 up,
    // even to objects built on different threads.
    static std::atomic<uint64_t> made{0};
    serial_ = ++made;
}

SceneObject::~SceneObject() = default;

std::string SceneObject::path() const {
    std::string p;
    for (const Transform* t = &transform_; t; t = t->parent()) p = "/" + t->gameObject().name() + p;
    return p;
}

// Reads the parent's cached flag instead of walking up, so a parent's flag must be set before its
// children refresh.
bool SceneObject::parentActive() const {
    if (Transform* p = transform_.parent()) return p->gameObject().activeInHierarchy_;
    return placed_;
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    engine_.noteChange();
    refreshActive();
}

void SceneObject::refreshActive() {
    bool now = activeSelf_ && parentActive() && !destroying_;
    // Children depend on this object's activity only through the flag, so an unchanged flag ends
    // the walk here.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    engine_.noteChange();
    if (now) {
        // Parent first: its Awake/OnEnable run before its children's.
        engine_.objectActivated(*this);
        // Indexed, with the size read again each round, so a change to the child list during these
        // calls leaves no invalid iterator.
        for (size_t i = 0; i < transform_.children_.size(); ++i) transform_.children_[i]->owner_.refreshActive();
    } else {
        // Children go first here, the reverse of activation, although this object's own flag is
        // already false.
        for (size_t i = 0; i < transform_.children_.size(); ++i) transform_.children_[i]->owner_.refreshActive();
        engine_.objectDeactivated(*this);
    }
}

Component* SceneObject::attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->object_ = this;
    components_.push_back(std::move(component));
    engine_.noteChange();
    ++engine_.componentsEpoch_;
    // Called once the component is linked and stored, so the engine can reach its object from it.
    engine_.componentAttached(*raw);
    return raw;
}

// ---- Component -------------------------------------------------------------------------

Component::Component() = default;
Component::~Component() = default;

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_) object_->engine().noteChange();
    if (object_) object_->engine().componentEnabledChanged(*this);
}

// typeid on *this gives the most derived type, so the base class can look up the name of its
// subclass.
std::string Component::typeName() const { return Registry::global().nameOf(std::type_index(typeid(*this))); }

// These calls keep no state here: the scheduler tracks the work, with this component passed as its
// owner.
void Component::invoke(std::string_view method, float seconds) { engine().scheduler().invoke(*this, method, seconds); }
void Component::invokeRepeating(std::string_view method, float seconds, float rate) {
    engine().scheduler().invoke(*this, method, seconds, rate);
}
void Component::cancelInvoke(std::string_view method) { engine().scheduler().cancelInvoke(*this, method); }
void Component::cancelInvoke() { engine().scheduler().cancelInvoke(*this); }
bool Component::isInvoking(std::string_view method) const { return engine().scheduler().isInvoking(*this, method); }
bool Component::isInvoking() const { return engine().scheduler().isInvoking(*this); }
RoutineId Component::startCoroutine(Routine routine) { return engine().scheduler().start(*this, std::move(routine)); }
void Component::stopCoroutine(RoutineId id) { engine().scheduler().stop(id); }
void Component::stopAllCoroutines() { engine().scheduler().stopAll(*this); }

}  // namespace platform
