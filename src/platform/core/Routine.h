#pragma once

#include "platform/core/Handle.h"

#include <coroutine>
#include <exception>
#include <functional>

namespace platform {

class Component;

// What a suspended routine waits for.
struct WaitSeconds {
    float seconds;  // scaled game time
};
struct WaitRealtime {
    float seconds;  // unscaled, unaffected by timeScale
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> condition;  // checked once a frame
};

// A frame-stepped routine: a C++20 coroutine owned by a component.
//   Routine blink() { for (;;) { flip(); co_await WaitSeconds{0.5f}; } }
//   startCoroutine(blink());
class Routine {
public:
    enum class WaitKind { None, Seconds, Realtime, NextFrame, Until };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0.0;
        int64_t frame = 0;
        std::function<bool()> condition;
        bool done = false;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            done = true;
            return {};
        }
        void return_void() {}
        // Game code has no exceptions; one escaping a routine is a programmer error.
        void unhandled_exception() { std::terminate(); }

        std::suspend_always await_transform(WaitSeconds w);
        std::suspend_always await_transform(WaitRealtime w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitUntil w);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = other.handle_;
            other.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_;
};

// Identifies a started routine for stopCoroutine; 0 is none.
using RoutineId = uint64_t;

}  // namespace platform
