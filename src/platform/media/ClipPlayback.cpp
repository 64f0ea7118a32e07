/*
 * Plays one animation clip on a scene object. start sorts the clip's events, rewinds the clock and
 * binds each curve to the object or component field it drives; each advance then moves the clock,
 * writes the curve values and returns the events that came due. The caller receives those events
 * instead of having them run here, and fireAnimationEvent invokes one by method name. The clock
 * runs on without wrapping: localTime folds it into the clip for curves, while collect uses the
 * unfolded time to tell passes apart.
 */
#include "platform/media/ClipPlayback.h"

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/media/MediaDetail.h"
#include "platform/registry/loader/MethodBinding.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace platform {

namespace {

// Float frame times add up with rounding; an event this close ahead of the head counts as
// reached.
constexpr double kEps = 1e-6;
// A tiny looping clip under a long frame would otherwise pass millions of times.
constexpr long kMaxPasses = 10000;

// Checks the whole schema chain, so a curve may name any type in it, not just the component's own.
// A component without a schema never matches.
bool hasType(const Component& c, const std::string& type) {
    const Schema* s = Registry::global().schemaOf(c);
    if (!s) return false;
    for (const Schema* k : s->chain())
        if (k->name == type) return true;
    return false;
}

// A negative channel writes every component; otherwise the curve's single value arrives in x and
// goes to that channel alone. Channel 1 with x = 5 turns (1, 2, 3) into (1, 5, 3). A channel
// beyond the vector's size is ignored.
template <class V>
void writeVector(V& dst, const glm::vec4& v, int channel) {
    constexpr int n = V::length();
    if (channel < 0) {
        for (int i = 0; i < n; ++i) dst[i] = v[i];
    } else if (channel < n) {
        dst[channel] = v.x;
    }
}

}  // namespace

// The player's setting wins over the clip's, and Once applies when both are Default.
WrapMode effectiveWrap(WrapMode player, const AnimationClip* clip) {
    if (player != WrapMode::Default) return player;
    if (clip && clip->wrapMode != WrapMode::Default) return clip->wrapMode;
    return WrapMode::Once;
}

void ClipPlayback::start(SceneObject& owner, std::shared_ptr<AnimationClip> clip, WrapMode wrap) {
    clip_ = std::move(clip);
    // The clip's own wrap mode is not consulted here, so a caller that wants it honoured passes
    // the result of effectiveWrap.
    wrap_ = wrap == WrapMode::Default ? WrapMode::Once : wrap;
    owner_ = owner.ref();
    // Events in time order, taken once per play.
    order_.clear();
    if (clip_) {
        order_.resize(clip_->events.size());
        std::iota(order_.begin(), order_.end(), size_t{0});
        // A stable sort keeps events with equal times in the clip's order. Only indices are
        // sorted; the clip itself stays untouched.
        std::stable_sort(order_.begin(), order_.end(), [this](size_t a, size_t b) {
            return clip_->eventTime(clip_->events[a]) < clip_->eventTime(clip_->events[b]);
        });
    }
    rewind();
    bind(owner);
}

void ClipPlayback::reset() {
    clip_.reset();
    order_.clear();
    bindings_.clear();
    owner_.reset();
    rewind();
    // rewind has just set this flag, so it has to be cleared afterwards.
    fresh_ = false;
}

void ClipPlayback::rewind() {
    time_ = 0.0;
    // Lies below 0 because collect excludes its lower bound; starting at 0 would lose events
    // placed at time 0.
    firedUntil_ = -1.0;
    fresh_ = true;
    finished_ = false;
    // No key has index -1, so the first raw key is written again after a rewind.
    for (auto& b : bindings_) b.lastKey = -1;
}

// Paths and fields are resolved once per start, not per frame. A curve whose target is not found
// is warned about and left out, and the others still play.
void ClipPlayback::bind(SceneObject& owner) {
    bindings_.clear();
    if (!clip_) return;
    for (const AnimationCurve& curve : clip_->curves) {
        Binding b;
        // Points into the clip's curve list, so that list must not change while bound; clip_
        // shares ownership and keeps it alive.
        b.curve = &curve;
        Transform* t = owner.transform().find(curve.path);
        if (!t) {
            Log::warning("Animation clip '" + clip_->name + "' on '" + owner.name() + "': no child at path '" +
                         curve.path + "'");
            continue;
        }
        b.object = t->gameObject().ref();
        if (curve.target.kind == CurveTarget::Kind::Field) {
            for (auto& c : t->gameObject().components())
                if (hasType(*c, curve.target.type)) {
                    b.component = Ref<Component>(c.get());
                    b.field = Registry::global().field(*c, curve.target.field);
                    // The first component of the type decides, even when it lacks the field.
                    break;
                }
            if (!b.component || !b.field) {
                Log::warning("Animation clip '" + clip_->name + "' on '" + owner.name() + "': '" +
                             t->gameObject().name() + "' has no " + curve.target.type + " to animate");
                continue;
            }
        }
        bindings_.push_back(std::move(b));
    }
}

// With a length of 2 and a clock of 3, Loop and PingPong both give 1, and the other modes stay at
// 2. A clip without length stays at 0.
float ClipPlayback::localTime() const {
    const double len = clip_ ? clip_->length : 0.0;
    if (len <= 0.0) return 0.f;
    switch (wrap_) {
        case WrapMode::Loop:
            return static_cast<float>(std::fmod(time_, len));
        case WrapMode::PingPong: {
            double p = std::fmod(time_, 2.0 * len);
            return static_cast<float>(p <= len ? p : 2.0 * len - p);
        }
        default:
            return static_cast<float>(std::min(time_, len));
    }
}

// Gathers what falls after lo and up to hi. Leaving lo out lets consecutive windows meet without
// firing an event twice. An entry with a null event marks the clip's end and follows the events
// that share its time.
void ClipPlayback::collect(double lo, double hi, std::vector<Due>& out) const {
    const AnimationClip& clip = *clip_;
    const double len = clip.length;
    const std::vector<size_t>& order = order_;
    auto in = [&](double at) { return at > lo && at <= hi; };
    auto push = [&](const AnimationEvent* e) { out.push_back(Due{e}); };

    const bool repeats = (wrap_ == WrapMode::Loop || wrap_ == WrapMode::PingPong) && len > 0.0;
    if (!repeats) {
        for (size_t i : order)
            if (in(clip.eventTime(clip.events[i]))) push(&clip.events[i]);
        if (in(len)) push(nullptr);
        return;
    }
    // Numbers the passes the window touches; lo starts at -1 and is raised to 0 to avoid a pass
    // before the first. With length 2 and a window from 1.5 to 4.5, passes 0 to 2 are visited, and
    // a looping event at 0.5 fires at 2.5 and 4.5.
    long first = static_cast<long>(std::floor(std::max(lo, 0.0) / len));
    long last = static_cast<long>(std::floor(hi / len));
    // Events of passes beyond the cap are dropped, not postponed, since advance moves firedUntil_
    // to the window's end regardless.
    last = std::min(last, first + kMaxPasses);
    for (long k = first; k <= last; ++k) {
        const double base = static_cast<double>(k) * len;
        const bool backward = wrap_ == WrapMode::PingPong && (k % 2) == 1;
        if (!backward) {
            for (size_t i : order) {
                const double t = clip.eventTime(clip.events[i]);
                // Where ping-pong turns at 0, the backward pass has already fired it.
                if (wrap_ == WrapMode::PingPong && k > 0 && t == 0.0) continue;
                if (in(base + t)) push(&clip.events[i]);
            }
            if (in(base + len)) push(nullptr);
        } else {
            // Runs the events from last to first, as the head meets them going back. With length
            // 2, an event at 0.5 falls at 2 + 1.5 = 3.5 in pass 1. No end marker is added here, so
            // ping-pong reports one per round trip.
            for (auto it = order.rbegin(); it != order.rend(); ++it) {
                const double t = clip.eventTime(clip.events[*it]);
                // The turn at the end fired with the forward pass.
                if (t >= len) continue;
                if (in(base + (len - t))) push(&clip.events[*it]);
            }
        }
    }
}

std::vector<ClipPlayback::Due> ClipPlayback::advance(float dt) {
    std::vector<Due> due;
    if (!clip_ || finished_) return due;
    // The first call after a rewind leaves the clock at 0, so the opening pose is shown and events
    // at 0 fire before any time passes.
    if (fresh_)
        fresh_ = false;
    else
        time_ += static_cast<double>(std::max(dt, 0.f));
    const double len = clip_->length;
    const bool repeats = (wrap_ == WrapMode::Loop || wrap_ == WrapMode::PingPong) && len > 0.0;
    // A clip that does not repeat stops exactly at its end. The final pose and last events still
    // go out in this call, and later calls return early. ClampForever instead keeps writing the
    // last pose, but its window no longer grows, so nothing fires again. A looping clip of zero
    // length also ends here.
    if (!repeats && time_ + kEps >= len) {
        time_ = len;
        if (wrap_ != WrapMode::ClampForever) finished_ = true;
    }
    // Curves are written before the events are returned, so event handlers run after this frame's
    // values are in place.
    apply(localTime());
    const double hi = time_ + kEps;
    if (hi > firedUntil_) {
        collect(firedUntil_, hi, due);
        firedUntil_ = hi;
    }
    return due;
}

void ClipPlayback::apply(float t) {
    media_detail::AssetContext ctx;
    for (Binding& b : bindings_) {
        SceneObject* o = b.object.get();
        // Objects can disappear during playback; their curves are skipped while the rest continue.
        if (!o || o->isDestroying()) continue;
        const AnimationCurve& c = *b.curve;
        const int ch = c.target.channel;
        Transform& tr = o->transform();
        switch (c.target.kind) {
            case CurveTarget::Kind::LocalPosition: {
                glm::vec3 p = tr.localPosition();
                // Starts from the current value, so channels that the curve does not drive keep
                // what other code gave them.
                writeVector(p, c.evaluate(t), ch);
                tr.setLocalPosition(p);
                break;
            }
            case CurveTarget::Kind::LocalEuler: {
                // The angles written last stand for the rotation while nothing else turned it:
                // cheaper than decomposing, and a curve past 180 degrees is not folded back.
                glm::vec3 e = b.wroteRotation && tr.localRotation() == b.rotation ? b.euler : tr.localEulerAngles();
                writeVector(e, c.evaluate(t), ch);
                tr.setLocalEulerAngles(e);
                b.euler = e;
                // Read back from the transform, so the next comparison uses the rotation as it is
                // stored there.
                b.rotation = tr.localRotation();
                b.wroteRotation = true;
                break;
            }
            case CurveTarget::Kind::LocalScale: {
                glm::vec3 s = tr.localScale();
                writeVector(s, c.evaluate(t), ch);
                tr.setLocalScale(s);
                break;
            }
            case CurveTarget::Kind::Active: {
                bool on = c.evaluate(t).x > 0.5f;
                if (o->activeSelf() != on) o->setActive(on);
                break;
            }
            case CurveTarget::Kind::Field: {
                Component* comp = b.component.get();
                if (!comp || !b.field) break;
                void* addr = b.field->address(comp);
                // Raw values are not interpolated. Each is read into the field once, when the head
                // reaches a new key, so a value set by other code lasts until the key changes.
                if (c.rawValues) {
                    int k = c.keyAt(t);
                    if (k == b.lastKey) break;
                    // Stored before the read, so a key that fails is not retried every frame; the
                    // error is logged once per binding.
                    b.lastKey = k;
                    std::string err = b.field->type->read(addr, c.keys[static_cast<size_t>(k)].raw, ctx);
                    if (!err.empty() && !b.reported) {
                        b.reported = true;
                        Log::error("Animation clip '" + clip_->name + "': " + c.property + ": " + err);
                    }
                    break;
                }
                const glm::vec4 v = c.evaluate(t);
                switch (b.field->type->kind) {
                    case FieldKind::Float:
                        *static_cast<float*>(addr) = v.x;
                        break;
                    // Rounds to the nearest integer, with halves going away from zero: 2.5 becomes
                    // 3.
                    case FieldKind::Int:
                        *static_cast<int*>(addr) = static_cast<int>(std::lround(v.x));
                        break;
                    case FieldKind::Bool:
                        *static_cast<bool*>(addr) = v.x > 0.5f;
                        break;
                    // Goes through a vector so that a curve can change one channel and leave the
                    // others.
                    case FieldKind::Color: {
                        glm::vec4 col = static_cast<Color*>(addr)->toVec4();
                        writeVector(col, v, ch);
                        *static_cast<Color*>(addr) = Color::fromVec4(col);
                        break;
                    }
                    case FieldKind::Vec2:
                        writeVector(*static_cast<glm::vec2*>(addr), v, ch);
                        break;
                    case FieldKind::Vec3:
                        writeVector(*static_cast<glm::vec3*>(addr), v, ch);
                        break;
                    case FieldKind::Vec4:
                        writeVector(*static_cast<glm::vec4*>(addr), v, ch);
                        break;
                    // Other field kinds have no numeric form here and stay unchanged; they are
                    // reached through raw values.
                    default:
                        break;
                }
                break;
            }
        }
    }
}

// An owner being destroyed gets no call and no error.
void fireAnimationEvent(SceneObject& owner, const AnimationClip& clip, const AnimationEvent& event) {
    if (owner.isDestroying()) return;
    if (!invokeMethod(owner, event.function, event.arg))
        Log::error("Animation event '" + event.function + "' of clip '" + clip.name + "' on '" + owner.name() +
                   "': no component of the object has a method of that name");
}

}  // namespace platform
