// Timed routines as C++ coroutines. A component writes
//
//     rk::Routine Foo::bonus() { co_await rk::WaitSeconds{2}; ... }
//
// and starts it with startRoutine(bonus()). Waits count scaled game time on
// the frame clock and resume at the routine step of the frame loop; a wait of
// 0 (or NextFrame) resumes in the next frame at any time scale. The engine
// ends a routine when its object stops being active in the scene, when the
// component is removed and at scene unload.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>

namespace rk {

class Component;

struct RoutineState {
    double due = 0;            // frame clock at which it may resume
    int64_t suspendedFrame = 0;  // resumes only in a later frame
    uint64_t seq = 0;          // starting order, breaks ties
    bool waiting = false;
    bool running = false;
    bool cancelled = false;
};

class Routine {
public:
    struct promise_type {
        RoutineState state;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { if (h_) h_.destroy(); h_ = o.h_; o.h_ = {}; }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { if (h_) h_.destroy(); }

    Handle release() { Handle h = h_; h_ = {}; return h; }
    explicit operator bool() const { return bool(h_); }

private:
    Handle h_;
};

// co_await WaitSeconds{n}: resumes in the first later frame whose frame clock
// has reached the clock at the wait plus n.
struct WaitSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await NextFrame{}: the same as a wait of 0.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

}  // namespace rk
