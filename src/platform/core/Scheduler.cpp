/*
 * Parks and resumes coroutines and fires delayed method calls, driven by one run() pass per frame.
 * A co_await stores its wait in the routine's promise, ready() tests that wait against the
 * engine's time, and run() resumes the routines that pass. Cancelling and stopping only set flags;
 * sweep() later erases the entries and destroys the coroutine frames. The running_ flag holds
 * sweep() back while a routine or invoke is executing, so list indices and the executing frame
 * stay valid.
 */
#include "platform/core/Scheduler.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/registry/schema/Schema.h"

#include <algorithm>

namespace platform {

namespace {
// Seconds summed frame by frame drift; a wait of 1 s at 60 fps must end on frame 60.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    Engine* e = Engine::current();
    wait = WaitKind::Seconds;
    // The deadline is absolute: a 0.5 s wait begun at time 2.0 gives until = 2.5. With no current
    // engine the clock counts as 0.
    until = (e ? e->time().time : 0.0) + w.seconds;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitRealtime w) {
    Engine* e = Engine::current();
    wait = WaitKind::Realtime;
    until = (e ? e->time().unscaledTime : 0.0) + w.seconds;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    Engine* e = Engine::current();
    wait = WaitKind::NextFrame;
    // Awaited on frame 7, this becomes ready on frame 8, because ready() requires a strictly
    // greater count.
    frame = e ? e->time().frameCount : 0;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = WaitKind::Until;
    condition = std::move(w.condition);
    return {};
}

Scheduler::~Scheduler() { clear(); }

void Scheduler::clear() {
    // Running holds a bare handle with no destructor of its own, so erasing an entry without
    // destroy() would leak the coroutine frame.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    invokes_.clear();
}

void Scheduler::invoke(Component& owner, std::string_view method, float delay, float rate) {
    // The name is checked here, so an unknown method is logged at the call and nothing is queued.
    if (!Registry::global().method(owner, method)) {
        Log::error("Invoke: " + owner.typeName() + " has no method '" + std::string(method) + "' on '" +
                   owner.gameObject().path() + "'");
        return;
    }
    // A negative delay counts as 0. The frame number is stored so that a zero delay queued on
    // frame 10 is passed over in frame 10 and fires on frame 11.
    invokes_.push_back(Invoke{Ref<Component>(&owner), std::string(method), engine_.time().time + std::max(0.f, delay),
                              rate, engine_.time().frameCount});
}

void Scheduler::cancelInvoke(Component& owner, std::string_view method) {
    // Entries are flagged, not erased, since a method called from run() may cancel while that loop
    // is indexing the list.
    for (auto& i : invokes_)
        if (i.owner.get() == &owner && i.method == method) i.cancelled = true;
}

void Scheduler::cancelInvoke(Component& owner) {
    for (auto& i : invokes_)
        if (i.owner.get() == &owner) i.cancelled = true;
}

bool Scheduler::isInvoking(const Component& owner, std::string_view method) const {
    return std::any_of(invokes_.begin(), invokes_.end(),
                       [&](const Invoke& i) { return !i.cancelled && i.owner.get() == &owner && i.method == method; });
}

bool Scheduler::isInvoking(const Component& owner) const {
    return std::any_of(invokes_.begin(), invokes_.end(),
                       [&](const Invoke& i) { return !i.cancelled && i.owner.get() == &owner; });
}

RoutineId Scheduler::start(Component& owner, Routine routine) {
    // From here the list owns the coroutine frame, and sweep() or clear() destroys it.
    Routine::Handle h = routine.release();
    if (!h) return 0;
    RoutineId id = nextId_++;
    routines_.push_back(Running{id, Ref<Component>(&owner), &owner.gameObject(), h});
    // Engines run a started routine up to its first wait before returning. Index, not
    // reference: the routine may start others and grow the list.
    size_t index = routines_.size() - 1;
    // The previous value is restored because a routine may start another; only the outermost level
    // may sweep.
    bool wasRunning = running_;
    running_ = true;
    h.resume();
    running_ = wasRunning;
    if (index < routines_.size() && routines_[index].id == id && h.promise().done) {
        routines_[index].stopped = true;
        if (!running_) sweep();
    }
    return id;
}

void Scheduler::stop(RoutineId id) {
    for (auto& r : routines_)
        if (r.id == id) r.stopped = true;
    // Inside a pass the flag is enough: the routine may be stopping itself, and destroying a frame
    // that is executing is undefined. The sweep at the end of run() frees it.
    if (!running_) sweep();
}

void Scheduler::stopAll(const Component& owner) {
    for (auto& r : routines_)
        if (r.owner.get() == &owner || r.owner.isNullHandle()) r.stopped = true;
    if (!running_) sweep();
}

void Scheduler::stopAllOf(const SceneObject& object) {
    // Matches the object pointer saved at start, so one call covers routines of every component on
    // it.
    for (auto& r : routines_)
        if (r.object == &object) r.stopped = true;
    if (!running_) sweep();
}

size_t Scheduler::routineCount(const Component& owner) const {
    return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(),
                                             [&](const Running& r) { return !r.stopped && r.owner.get() == &owner; }));
}

size_t Scheduler::routineCount() const {
    return static_cast<size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const Running& r) { return !r.stopped; }));
}

bool Scheduler::ready(const Running& r) const {
    auto& p = r.handle.promise();
    const Time& t = engine_.time();
    switch (p.wait) {
        case Routine::WaitKind::None:
            return true;
        case Routine::WaitKind::Seconds:
            return t.time + kTimeEpsilon >= p.until;
        case Routine::WaitKind::Realtime:
            return t.unscaledTime + kTimeEpsilon >= p.until;
        case Routine::WaitKind::NextFrame:
            return t.frameCount > p.frame;
        case Routine::WaitKind::Until:
            // An empty condition counts as met; otherwise it is called once per pass until it
            // returns true.
            return !p.condition || p.condition();
    }
    return true;
}

void Scheduler::run() {
    running_ = true;
    const Time& t = engine_.time();
    // Invokes: those due now, scheduled on an earlier frame; ones added while calling wait.
    for (size_t i = 0, n = invokes_.size(); i < n; ++i) {
        if (invokes_[i].cancelled) continue;
        if (invokes_[i].scheduledFrame >= t.frameCount || invokes_[i].due > t.time + kTimeEpsilon) continue;
        Component* owner = invokes_[i].owner.get();
        if (!owner || owner->isDestroying()) {
            invokes_[i].cancelled = true;
            continue;
        }
        // Copied because the call may queue another invoke and reallocate the vector that holds
        // the string.
        std::string method = invokes_[i].method;
        // The entry is updated before the call, so a cancel made by the method itself holds.
        // Adding to due rather than to the current time keeps the rhythm: due 1.0 at rate 0.5,
        // fired at 1.02, is next due at 1.5.
        if (invokes_[i].rate > 0.f)
            invokes_[i].due += invokes_[i].rate;
        else
            invokes_[i].cancelled = true;
        Registry::global().call(*owner, method);
    }
    // Routines whose wait is over; ones started during the pass wait for the next frame.
    for (size_t i = 0, n = routines_.size(); i < n; ++i) {
        if (routines_[i].stopped) continue;
        Component* owner = routines_[i].owner.get();
        if (!owner || owner->isDestroying()) {
            routines_[i].stopped = true;
            continue;
        }
        if (!ready(routines_[i])) continue;
        // The handle is copied because resuming may grow routines_. The promise can still be read
        // after the last step, as final_suspend keeps the frame until sweep() destroys it.
        Routine::Handle h = routines_[i].handle;
        h.promise().wait = Routine::WaitKind::None;
        h.resume();
        if (h.promise().done) routines_[i].stopped = true;
    }
    running_ = false;
    sweep();
}

void Scheduler::sweep() {
    std::erase_if(invokes_, [](const Invoke& i) { return i.cancelled; });
    for (auto& r : routines_)
        if (r.stopped && r.handle) {
            r.handle.destroy();
            r.handle = {};
        }
    std::erase_if(routines_, [](const Running& r) { return r.stopped; });
}

}  // namespace platform
