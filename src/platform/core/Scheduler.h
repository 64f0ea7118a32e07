#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Engine;
class Component;
class SceneObject;

// Delayed calls of registered methods by name, and routines. Both belong to a component and
// die with it; both run on scaled time except WaitRealtime.
class Scheduler {
public:
    explicit Scheduler(Engine& engine) : engine_(engine) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls owner's method `method` (registered on its schema) after `delay` seconds of scaled
    // time; a delay of 0 fires once on the next frame. rate > 0 repeats every rate seconds.
    void invoke(Component& owner, std::string_view method, float delay, float rate = 0.f);
    void cancelInvoke(Component& owner, std::string_view method);
    void cancelInvoke(Component& owner);
    bool isInvoking(const Component& owner, std::string_view method) const;
    bool isInvoking(const Component& owner) const;

    // Runs the routine at once up to its first wait, as engines do, then once a frame.
    RoutineId start(Component& owner, Routine routine);
    void stop(RoutineId id);
    void stopAll(const Component& owner);
    // Deactivation of an object stops the routines of all its components.
    void stopAllOf(const SceneObject& object);
    size_t routineCount(const Component& owner) const;
    size_t routineCount() const;

    // The frame's pass: due invokes, then routines whose wait is over.
    void run();
    void clear();

private:
    struct Invoke {
        Ref<Component> owner;
        std::string method;
        double due;
        float rate;
        int64_t scheduledFrame;
        bool cancelled = false;
    };
    struct Running {
        RoutineId id;
        Ref<Component> owner;
        const SceneObject* object;
        Routine::Handle handle;
        bool stopped = false;
    };
    bool ready(const Running& r) const;
    void resume(Running& r);
    void sweep();

    Engine& engine_;
    std::vector<Invoke> invokes_;
    std::vector<Running> routines_;
    RoutineId nextId_ = 1;
    bool running_ = false;
};

}  // namespace platform
