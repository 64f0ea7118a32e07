/*
 * Advances tweens once per pass and writes their interpolated values into transforms, component
 * fields or setters. A tween is split over two parallel arrays, hot_ for per-frame data and cold_
 * for the rest, which must keep the same slot order. Handles hold an id and a serial, which ids_
 * maps to the current slot, so slots may move. tweens() waits out the delay, lets capture() fix
 * start and end, then calls apply(), or endLoops() for a finished run. Ended tweens are marked by
 * die() and dropped by compact() after the pass.
 */
#include "platform/tween/TweenSystem.h"

#include "platform/core/Color.h"
#include "platform/core/Log.h"
#include "platform/registry/schema/Schema.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Seconds summed frame by frame drift; a 1 s tween at 60 fps must end on frame 60.
constexpr double kTimeEpsilon = 1e-6;

// Handles name their system by pointer; a system's address may be reused by the next engine
// in the same process, so handles also carry a serial that no other tween ever gets.
std::vector<TweenSystem*>& liveSystems() {
    static std::vector<TweenSystem*> systems;
    return systems;
}

// The last engine asked for, and its system; cleared when that system goes.
struct LastSystem {
    Engine* engine = nullptr;
    TweenSystem* system = nullptr;
};
LastSystem& lastSystem() {
    static LastSystem last;
    return last;
}

// Skips 0 when the counter wraps, because serial 0 marks an id that is not in use.
uint32_t nextSerial() {
    static uint32_t serial = 0;
    if (++serial == 0) ++serial;
    return serial;
}

// Exact at both ends, so a finished tween lands on its end value to the bit.
float mix(float a, float b, float t) { return (1.f - t) * a + t * b; }

// Jump kinds are left out on purpose of the axis mask: they also work on three components, but
// always move all of them.
bool isVectorKind(TweenKind k) {
    return k == TweenKind::Position || k == TweenKind::LocalPosition || k == TweenKind::Scale ||
           k == TweenKind::Rotation || k == TweenKind::LocalRotation;
}
bool isRotationKind(TweenKind k) { return k == TweenKind::Rotation || k == TweenKind::LocalRotation; }
// Only these kinds may take a component as their lifetime. start() clears it for the others, which
// is what makes the casts of the owner to SceneObject in capture() and apply() valid.
bool livesOnComponent(TweenKind k) { return k == TweenKind::Float || k == TweenKind::Color || k == TweenKind::Custom; }

// The end angle for a rotation from `from` towards `to`: within a turn, the short way round;
// beyond a turn, as written (so multi-turn spins spin).
float rotationEnd(float from, float to) {
    // From 350 to 10 the difference is -340, which folds to +20, so the end becomes 370 and the
    // object turns 20 degrees forward. From 0 to -1080 the difference exceeds a turn and the end
    // stays -1080.
    float d = to - from;
    if (std::fabs(d) > 360.f) return to;
    d = std::fmod(d, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d < -180.f) d += 360.f;
    return from + d;
}

// Tells how many entries of from and to are in use; the default covers the transform kinds, jumps
// included.
int componentCount(TweenKind k) {
    switch (k) {
        case TweenKind::Float:
        case TweenKind::Custom:
            return 1;
        case TweenKind::Color:
            return 4;
        default:
            return 3;
    }
}

// Must use the same space for each kind as writeVector, since a value read here is later written
// back there.
glm::vec3 readVector(TweenKind k, Transform& t) {
    switch (k) {
        case TweenKind::Position:
        case TweenKind::Jump:
            return t.position();
        case TweenKind::LocalPosition:
        case TweenKind::LocalJump:
            return t.localPosition();
        case TweenKind::Scale:
            return t.localScale();
        case TweenKind::Rotation:
            return t.eulerAngles();
        case TweenKind::LocalRotation:
            return t.localEulerAngles();
        default:
            return glm::vec3(0.f);
    }
}

void writeVector(TweenKind k, Transform& t, const glm::vec3& v) {
    switch (k) {
        case TweenKind::Position:
        case TweenKind::Jump:
            t.setPosition(v);
            break;
        case TweenKind::LocalPosition:
        case TweenKind::LocalJump:
            t.setLocalPosition(v);
            break;
        case TweenKind::Scale:
            t.setLocalScale(v);
            break;
        case TweenKind::Rotation:
            t.setEulerAngles(v);
            break;
        case TweenKind::LocalRotation:
            t.setLocalEulerAngles(v);
            break;
        default:
            break;
    }
}

void callByName(SceneObject* target, const std::string& method) {
    // A target that is null or being destroyed drops the call silently; the warning below is kept
    // for a live object that lacks the method.
    if (!target || target->isDestroying()) return;
    Registry& registry = Registry::global();
    for (auto& c : target->components()) {
        if (!registry.method(*c, method)) continue;
        registry.call(*c, method);
        return;
    }
    Log::warning("Tween oncomplete: no component of '" + target->path() + "' has a method '" + method + "'");
}

}  // namespace

// ---- handle ----------------------------------------------------------------------------

int64_t TweenHandle::slot() const {
    if (!system_) return -1;
    auto& live = liveSystems();
    // Searched by address before system_ is dereferenced, because a handle may outlive its system.
    // If a newer system sits at the same address, slotOf turns the handle away by its serial.
    if (std::find(live.begin(), live.end(), system_) == live.end()) return -1;
    return system_->slotOf(index_, serial_);
}

TweenHandle& TweenHandle::ease(Ease e) {
    if (int64_t s = slot(); s >= 0) system_->hot_[s].ease = e;
    return *this;
}

TweenHandle& TweenHandle::delay(float seconds) {
    // The delay is stored in any case, since restartSlot() reloads delayLeft from it; the
    // countdown itself changes only for a tween that has not advanced yet.
    if (int64_t s = slot(); s >= 0) {
        auto& t = system_->hot_[s];
        t.delay = std::max(0.f, seconds);
        // Only a tween that has not begun playing takes a new delay at once.
        if (t.elapsed == 0.0 && t.loopsDone == 0) t.delayLeft = t.delay;
    }
    return *this;
}

TweenHandle& TweenHandle::loops(int count, LoopType type) {
    if (int64_t s = slot(); s >= 0) {
        auto& t = system_->hot_[s];
        // Any negative count means endless and is stored as -1; 0 is raised to 1, so a tween runs
        // at least once.
        t.loops = count < 0 ? -1 : std::max(1, count);
        t.loopType = type;
    }
    return *this;
}

TweenHandle& TweenHandle::onComplete(std::function<void()> fn) {
    if (int64_t s = slot(); s >= 0) system_->extra(static_cast<size_t>(s)).onComplete = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::setUpdate(bool unscaled) {
    if (int64_t s = slot(); s >= 0) {
        auto& t = system_->hot_[s];
        t.flags = unscaled ? (t.flags | TweenSystem::kUnscaled) : (t.flags & ~TweenSystem::kUnscaled);
    }
    return *this;
}

TweenHandle& TweenHandle::setRelative(bool relative) {
    if (int64_t s = slot(); s >= 0) {
        auto& t = system_->hot_[s];
        t.flags = relative ? (t.flags | TweenSystem::kRelative) : (t.flags & ~TweenSystem::kRelative);
    }
    return *this;
}

void TweenHandle::kill(bool complete) {
    if (int64_t s = slot(); s >= 0) system_->killSlot(static_cast<size_t>(s), complete);
}

void TweenHandle::pause() {
    if (int64_t s = slot(); s >= 0) system_->hot_[s].flags |= TweenSystem::kPaused;
}

void TweenHandle::play() {
    if (int64_t s = slot(); s >= 0) system_->hot_[s].flags &= ~TweenSystem::kPaused;
}

void TweenHandle::restart() {
    if (int64_t s = slot(); s >= 0) system_->restartSlot(static_cast<size_t>(s));
}

bool TweenHandle::isActive() const { return slot() >= 0; }

bool TweenHandle::isPlaying() const {
    int64_t s = slot();
    return s >= 0 && !(system_->hot_[s].flags & TweenSystem::kPaused);
}

// ---- system ----------------------------------------------------------------------------

TweenSystem::TweenSystem(Engine& engine) : System(engine) {
    liveSystems().push_back(this);
    // Index 0 is never handed out, so a default handle can never match.
    ids_.push_back({});
}

TweenSystem::~TweenSystem() {
    // Leaving the list makes remaining handles inert, and clearing the cache keeps of() from
    // returning this system for a later engine at the same address.
    std::erase(liveSystems(), this);
    if (lastSystem().system == this) lastSystem() = {};
}

TweenSystem& TweenSystem::of(Engine& engine) {
    LastSystem& last = lastSystem();
    // The registry of systems is asked only when the engine differs from the previous call's.
    if (last.engine != &engine) last = {&engine, &engine.get<TweenSystem>()};
    return *last.system;
}

// Allocates the callback block on first use, so a plain tween carries none. The block lives on the
// heap and keeps its address when cold_ grows or is compacted.
TweenSystem::Extra& TweenSystem::extra(size_t slot) {
    auto& e = cold_[slot].extra;
    if (!e) e = std::make_unique<Extra>();
    return *e;
}

int64_t TweenSystem::slotOf(uint32_t index, uint32_t serial) const {
    // An ended tween has serial 0 in ids_, and a reused id has a new serial, so an old handle
    // fails here in both cases.
    if (serial == 0 || index >= ids_.size() || ids_[index].serial != serial) return -1;
    return ids_[index].slot;
}

TweenHandle TweenSystem::start(TweenSpec def) {
    // Specs that could not run are refused before anything is stored: no live object, no pointer
    // for a float or colour, or a custom tween lacking one of its functions.
    if (!def.object || def.object->isDestroying()) return {};
    if (!livesOnComponent(def.kind)) def.component = nullptr;
    if ((def.kind == TweenKind::Float || def.kind == TweenKind::Color) && !def.target) return {};
    if (def.kind == TweenKind::Custom && (!def.getter || !def.setter)) return {};
    if (def.component && def.component->isDestroying()) return {};

    Hot h{};
    std::copy(std::begin(def.to), std::end(def.to), h.to);
    // A NaN or infinite duration or delay becomes 0, as does a negative one. A duration of 0 ends
    // its run on the first update that advances it.
    h.duration = std::isfinite(def.duration) ? std::max(0.f, def.duration) : 0.f;
    h.delay = std::isfinite(def.delay) ? std::max(0.f, def.delay) : 0.f;
    h.delayLeft = h.delay;
    h.target = def.target;
    // The lifetime is kept as handle index and generation rather than a pointer, so life() can
    // notice that the entity is gone. kLifeIsObject records which type the handle refers to.
    Entity* lifeEntity = def.component ? static_cast<Entity*>(def.component) : def.object;
    h.lifeIndex = lifeEntity->handleIndex();
    h.lifeGeneration = lifeEntity->handleGeneration();
    h.loops = def.loops < 0 ? -1 : std::max(1, def.loops);
    h.bornFrame = static_cast<uint32_t>(engine().time().frameCount);
    h.kind = def.kind;
    h.ease = def.ease;
    h.loopType = def.loopType;
    h.axes = isVectorKind(def.kind) ? (def.axes & 0b111) : 0b111;
    if (!def.component) h.flags |= kLifeIsObject;
    if (def.relative) h.flags |= kRelative;
    if (def.parameterTable) h.flags |= kParameterTable;

    Cold c;
    c.objectIndex = def.object->handleIndex();
    c.objectGeneration = def.object->handleGeneration();
    c.speed = std::isfinite(def.speed) ? std::max(0.f, def.speed) : 0.f;
    c.jumpPower = def.jumpPower;
    c.jumpCount = std::max(1, def.jumpCount);
    if (def.getter || !def.completeMethod.empty()) {
        c.extra = std::make_unique<Extra>();
        c.extra->getter = std::move(def.getter);
        c.extra->setter = std::move(def.setter);
        c.extra->completeMethod = std::move(def.completeMethod);
        if (!c.extra->completeMethod.empty())
            c.extra->completeTarget = def.completeTarget ? def.completeTarget : def.object;
    }

    uint32_t id;
    if (!freeIds_.empty()) {
        id = freeIds_.back();
        freeIds_.pop_back();
    } else {
        id = static_cast<uint32_t>(ids_.size());
        ids_.push_back({});
        // Room for every id to come back, so a tween ending mid-game never allocates.
        freeIds_.reserve(ids_.capacity());
    }
    uint32_t serial = nextSerial();
    size_t slot = hot_.size();
    // The id must point at the slot the two push_backs below are about to fill.
    ids_[id] = {serial, static_cast<uint32_t>(slot)};
    c.id = id;
    hot_.push_back(h);
    cold_.push_back(std::move(c));

    // A given start value is written at once, so the object already shows it during the delay.
    // kStarted keeps capture() from replacing it with the current value later.
    if (def.hasFrom) {
        Hot& t = hot_[slot];
        std::copy(std::begin(def.from), std::end(def.from), t.from);
        if (isRotationKind(t.kind) && !(t.flags & kRelative))
            for (int a = 0; a < 3; ++a) t.to[a] = rotationEnd(t.from[a], t.to[a]);
        t.flags |= kStarted;
        // Only driven axes count towards the distance here, because capture(), which makes from
        // and to equal on the other axes, does not run for this tween.
        if (cold_[slot].speed > 0.f) {
            float d2 = 0.f;
            for (int a = 0; a < 3; ++a)
                if (t.axes & (1 << a)) d2 += (t.to[a] - t.from[a]) * (t.to[a] - t.from[a]);
            t.duration = std::sqrt(d2) / cold_[slot].speed;
        }
        apply(slot, lifeEntity, 0.f);
    }
    return TweenHandle(this, id, serial);
}

Entity* TweenSystem::life(const Hot& t) const {
    Entity* e = HandleTable::resolve(t.lifeIndex, t.lifeGeneration);
    if (!e) return nullptr;
    // The flag picks the cast, so it must match the entity whose handle start() stored.
    bool dying = (t.flags & kLifeIsObject) ? static_cast<SceneObject*>(e)->isDestroying()
                                           : static_cast<Component*>(e)->isDestroying();
    return dying ? nullptr : e;
}

// Reads the current value as the start and settles the end from it. Runs once per tween, after the
// delay; a second run would add a relative offset again.
void TweenSystem::capture(size_t slot, Entity* owner) {
    float value[4] = {0.f, 0.f, 0.f, 0.f};
    TweenKind kind = hot_[slot].kind;
    switch (kind) {
        case TweenKind::Float:
            value[0] = *static_cast<float*>(hot_[slot].target);
            break;
        case TweenKind::Color: {
            const Color& col = *static_cast<Color*>(hot_[slot].target);
            value[0] = col.r;
            value[1] = col.g;
            value[2] = col.b;
            value[3] = col.a;
            break;
        }
        case TweenKind::Custom: {
            value[0] = cold_[slot].extra->getter();
            break;
        }
        default: {
            glm::vec3 v = readVector(kind, static_cast<SceneObject*>(owner)->transform());
            value[0] = v.x;
            value[1] = v.y;
            value[2] = v.z;
        }
    }

    // Taken only after the value is read: a custom getter may start a tween, and growing hot_
    // would leave an earlier reference dangling.
    Hot& t = hot_[slot];
    const int n = componentCount(kind);
    const bool relative = t.flags & kRelative;
    for (int a = 0; a < n; ++a) {
        t.from[a] = value[a];
        // An axis that is not driven gets equal start and end, so it adds nothing to the speed
        // distance below. A relative rotation skips rotationEnd and turns by the full offset
        // given.
        if (isVectorKind(kind) && !(t.axes & (1 << a))) {
            t.to[a] = value[a];
        } else if (relative) {
            t.to[a] += value[a];
        } else if (isRotationKind(kind)) {
            t.to[a] = rotationEnd(value[a], t.to[a]);
        }
    }
    t.flags |= kStarted;
    // Going from (0, 0, 0) to (3, 4, 0) at speed 2.5 covers 5 units, so the duration becomes 2
    // seconds and replaces the one in the spec.
    if (float speed = cold_[slot].speed; speed > 0.f) {
        float d2 = 0.f;
        for (int a = 0; a < n; ++a) d2 += (t.to[a] - t.from[a]) * (t.to[a] - t.from[a]);
        t.duration = std::sqrt(d2) / speed;
    }
}

void TweenSystem::apply(size_t slot, Entity* owner, float progress) {
    Hot& t = hot_[slot];
    // Takes progress before easing; callers mirror it for the way back of a yoyo, so the return
    // retraces the same curve.
    const float e = evaluate(t.ease, progress);
    switch (t.kind) {
        case TweenKind::Float:
            *static_cast<float*>(t.target) = mix(t.from[0], t.to[0], e);
            return;
        case TweenKind::Color: {
            Color& col = *static_cast<Color*>(t.target);
            col = Color(mix(t.from[0], t.to[0], e), mix(t.from[1], t.to[1], e), mix(t.from[2], t.to[2], e),
                        mix(t.from[3], t.to[3], e));
            return;
        }
        case TweenKind::Custom: {
            float v = mix(t.from[0], t.to[0], e);
            cold_[slot].extra->setter(v);
            return;
        }
        case TweenKind::Jump:
        case TweenKind::LocalJump: {
            const Cold& c = cold_[slot];
            glm::vec3 v(mix(t.from[0], t.to[0], e), mix(t.from[1], t.to[1], e), mix(t.from[2], t.to[2], e));
            // Each hop is a parabola over its share of the time, 0 at both ends.
            float hops = progress * static_cast<float>(c.jumpCount);
            // With 2 jumps and power 3, progress 0.25 gives hops 0.5 and phase 0.5, so y is raised
            // by 4 * 3 * 0.25 = 3, the top of the first hop. The hop uses plain progress, while
            // the path beneath it is eased.
            float phase = hops - std::floor(hops);
            if (progress < 1.f) v.y += 4.f * c.jumpPower * phase * (1.f - phase);
            writeVector(t.kind, static_cast<SceneObject*>(owner)->transform(), v);
            return;
        }
        default: {
            Transform& tr = static_cast<SceneObject*>(owner)->transform();
            // With some axes not driven, the current vector is read first and written back
            // unchanged on those axes. This lets moveX and moveY tweens run on one object side by
            // side.
            glm::vec3 v = t.axes == 0b111 ? glm::vec3(0.f) : readVector(t.kind, tr);
            for (int a = 0; a < 3; ++a)
                if (t.axes & (1 << a)) v[a] = mix(t.from[a], t.to[a], e);
            writeVector(t.kind, tr, v);
        }
    }
}

void TweenSystem::tweens() {
    const Time& time = engine().time();
    const float scaled = time.deltaTime;
    const float unscaled = time.unscaledDeltaTime;
    const uint32_t frame = static_cast<uint32_t>(time.frameCount);
    updating_ = true;
    // Tweens started during the pass (completion callbacks) join next frame.
    const size_t n = hot_.size();
    for (size_t i = 0; i < n; ++i) {
        Hot& t = hot_[i];
        // A callback earlier in this pass may have killed this tween; its slot stays in place
        // until compact().
        if (t.flags & (kDead | kPaused)) continue;
        // The frame a tween was started or restarted in does not count, so its time begins with
        // the next frame.
        if (t.bornFrame == frame) continue;
        Entity* owner = life(t);
        // A tween whose owner is gone ends without running its completion.
        if (!owner) {
            die(i);
            continue;
        }
        const float step = (t.flags & kUnscaled) ? unscaled : scaled;
        // Written as a negation so that NaN is skipped along with 0. While scaled time stands
        // still, scaled tweens neither advance nor read their start value.
        if (!(step > 0.f)) continue;
        double advance = step;
        if (t.delayLeft > 0.0) {
            t.delayLeft -= advance;
            if (t.delayLeft > kTimeEpsilon) continue;
            // Time beyond the delay is not lost: with 0.01 s left and a step of 0.016 s, the tween
            // begins 0.006 s in.
            advance = std::max(0.0, -t.delayLeft);
            t.delayLeft = 0.0;
        }
        if (!(t.flags & kStarted)) capture(i, owner);
        // Fetched again because capture() can run a custom getter, which may grow hot_ and
        // invalidate t.
        Hot& u = hot_[i];
        u.elapsed += advance;
        if (u.elapsed + kTimeEpsilon < u.duration) {
            float p = static_cast<float>(u.elapsed / u.duration);
            // Odd runs of a yoyo go backwards.
            if (u.loopType == LoopType::Yoyo && (u.loopsDone & 1)) p = 1.f - p;
            apply(i, owner, p);
        } else {
            endLoops(i, owner);
        }
    }
    updating_ = false;
    if (deadCount_) compact();
}

void TweenSystem::endLoops(size_t slot, Entity* owner) {
    Hot& t = hot_[slot];
    int64_t passed = 1;
    // One long frame can cover several runs: duration 0.5 and elapsed 1.2 give 2 passed runs. A
    // zero duration counts as one run per update.
    if (t.duration > 0.f) passed = std::max<int64_t>(1, static_cast<int64_t>((t.elapsed + kTimeEpsilon) / t.duration));
    if (t.loops >= 0 && t.loopsDone + passed >= t.loops) {
        t.loopsDone = t.loops;
        // A yoyo with an even count finishes on its way back, so its final value is the start.
        bool endsAtStart = t.loopType == LoopType::Yoyo && t.loops % 2 == 0;
        apply(slot, owner, endsAtStart ? 0.f : 1.f);
        complete(slot);
        return;
    }
    // Endless loops only need the parity of the count, which keeps it from overflowing.
    t.loopsDone =
        t.loops < 0 ? static_cast<int32_t>((t.loopsDone + passed) & 1) : static_cast<int32_t>(t.loopsDone + passed);
    float p = 1.f;
    if (t.duration > 0.f) {
        // Keeps the remainder so that loops do not drift: 1.2 minus 2 * 0.5 leaves 0.2, a progress
        // of 0.4. On an odd yoyo run this is mirrored to 0.6.
        t.elapsed = std::max(0.0, t.elapsed - static_cast<double>(passed) * t.duration);
        p = static_cast<float>(t.elapsed / t.duration);
    } else {
        t.elapsed = 0.0;
    }
    if (t.loopType == LoopType::Yoyo && (t.loopsDone & 1)) p = 1.f - p;
    apply(slot, owner, p);
}

void TweenSystem::complete(size_t slot) {
    Extra* e = cold_[slot].extra.get();
    // Marked dead before any callback runs, so the handle is already inactive inside the callback
    // and the tween cannot complete again through it.
    die(slot);
    if (!e) return;
    // Taken out first: the callback may start tweens or kill this one.
    std::function<void()> fn = std::move(e->onComplete);
    std::string method = std::move(e->completeMethod);
    Ref<SceneObject> target = e->completeTarget;
    if (fn) fn();
    if (!method.empty()) callByName(target.get(), method);
}

void TweenSystem::die(size_t slot) {
    Hot& t = hot_[slot];
    // Guards against a second call, which would count the slot twice and put its id on the free
    // list twice.
    if (t.flags & kDead) return;
    t.flags |= kDead;
    ++deadCount_;
    uint32_t id = cold_[slot].id;
    // Clearing the serial cuts off existing handles at once. The id may be reused straight away,
    // but the slot is not reused before compact().
    ids_[id].serial = 0;
    freeIds_.push_back(id);
}

void TweenSystem::killSlot(size_t slot, bool completeIt) {
    if (hot_[slot].flags & kDead) return;
    // Without completion, or when the owner is gone, the tween just dies and its value stays where
    // it is.
    Entity* owner = completeIt ? life(hot_[slot]) : nullptr;
    if (!owner) {
        die(slot);
        return;
    }
    // A tween killed during its delay has no start yet; capturing first gives relative ends and
    // partial axes their proper values to jump to.
    if (!(hot_[slot].flags & kStarted)) capture(slot, owner);
    Hot& t = hot_[slot];
    bool endsAtStart = t.loopType == LoopType::Yoyo && t.loops > 0 && t.loops % 2 == 0;
    apply(slot, owner, endsAtStart ? 0.f : 1.f);
    complete(slot);
}

void TweenSystem::restartSlot(size_t slot) {
    if (hot_[slot].flags & kDead) return;
    Entity* owner = life(hot_[slot]);
    if (!owner) {
        die(slot);
        return;
    }
    // The start captured earlier is written back and kStarted stays set, so a restart reuses the
    // original start and end. A tween still in its delay has nothing to write back and captures
    // later as usual.
    if (hot_[slot].flags & kStarted) apply(slot, owner, 0.f);
    Hot& t = hot_[slot];
    t.elapsed = 0.0;
    t.loopsDone = 0;
    t.delayLeft = t.delay;
    t.flags &= ~kPaused;
    // The new run's clock starts now, as a new tween's would.
    t.bornFrame = static_cast<uint32_t>(engine().time().frameCount);
}

// Moves the survivors down in order and repoints their ids to the new slots. It shifts slots, so
// it must not run while a loop over them is in progress.
void TweenSystem::compact() {
    size_t w = 0;
    for (size_t r = 0; r < hot_.size(); ++r) {
        if (hot_[r].flags & kDead) continue;
        if (w != r) {
            hot_[w] = hot_[r];
            cold_[w] = std::move(cold_[r]);
        }
        ids_[cold_[w].id].slot = static_cast<uint32_t>(w);
        ++w;
    }
    hot_.erase(hot_.begin() + static_cast<std::ptrdiff_t>(w), hot_.end());
    cold_.erase(cold_.begin() + static_cast<std::ptrdiff_t>(w), cold_.end());
    deadCount_ = 0;
}

int TweenSystem::kill(const SceneObject& object, bool completeThem) {
    int touched = 0;
    // The bound is fixed up front so that tweens started by completion callbacks are not killed as
    // well. Slots do not shift here, as killed ones are only marked.
    const size_t n = hot_.size();
    for (size_t i = 0; i < n; ++i) {
        if ((hot_[i].flags & kDead) || !matches(cold_[i], object)) continue;
        killSlot(i, completeThem);
        ++touched;
    }
    return touched;
}

int TweenSystem::pause(const SceneObject& object) {
    int touched = 0;
    for (size_t i = 0; i < hot_.size(); ++i) {
        if ((hot_[i].flags & kDead) || !matches(cold_[i], object)) continue;
        hot_[i].flags |= kPaused;
        ++touched;
    }
    return touched;
}

int TweenSystem::play(const SceneObject& object) {
    int touched = 0;
    for (size_t i = 0; i < hot_.size(); ++i) {
        if ((hot_[i].flags & kDead) || !matches(cold_[i], object)) continue;
        hot_[i].flags &= ~kPaused;
        ++touched;
    }
    return touched;
}

int TweenSystem::restart(const SceneObject& object) {
    int touched = 0;
    // Fixed before the loop because restarting writes start values, and a custom setter may start
    // further tweens.
    const size_t n = hot_.size();
    for (size_t i = 0; i < n; ++i) {
        if ((hot_[i].flags & kDead) || !matches(cold_[i], object)) continue;
        restartSlot(i);
        ++touched;
    }
    return touched;
}

int TweenSystem::count(const SceneObject& object, bool parameterTableOnly) const {
    int found = 0;
    for (size_t i = 0; i < hot_.size(); ++i) {
        // Dead slots linger until the next pass compacts them, so they must be left out of the
        // count.
        if ((hot_[i].flags & kDead) || !matches(cold_[i], object)) continue;
        if (parameterTableOnly && !(hot_[i].flags & kParameterTable)) continue;
        ++found;
    }
    return found;
}

}  // namespace platform
