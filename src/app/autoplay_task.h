// The autopilot's plans are written as plain sequential code that waits for
// frames: `co_await clock.frame()` hands control back to the frame loop,
// which resumes the innermost waiting plan once the next frame has run.
// Plans call sub-plans with `co_await subPlan(...)`. Destroying the outermost
// Task destroys the whole chain, which is how a plan is abandoned when the
// level moves on to another stage.
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace rk::app::autoplay {

class Task {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept {
            struct Resumer {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                    auto c = h.promise().continuation;
                    return c ? c : std::noop_coroutine();
                }
                void await_resume() noexcept {}
            };
            return Resumer{};
        }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Task() = default;
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    // Top level: runs the plan up to its first wait.
    void start() {
        if (h_ && !h_.done()) h_.resume();
    }
    bool done() const { return !h_ || h_.done(); }
    // The error a finished plan ended with, rethrown.
    void rethrowIfFailed() const {
        if (h_ && h_.done() && h_.promise().error) std::rethrow_exception(h_.promise().error);
    }
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }

    // Awaited from another plan: runs this one, then resumes the caller.
    bool await_ready() const noexcept { return done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> caller) noexcept {
        h_.promise().continuation = caller;
        return h_;
    }
    void await_resume() const {
        if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
    }

private:
    explicit Task(std::coroutine_handle<promise_type> h) : h_(h) {}
    std::coroutine_handle<promise_type> h_;
};

// Where a waiting plan parks itself until the next frame has run.
class FrameClock {
public:
    struct Wait {
        FrameClock& clock;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) noexcept { clock.waiting_ = h; }
        void await_resume() const noexcept {}
    };
    Wait frame() { return Wait{*this}; }

    // Called by the frame loop after every frame.
    void resumeWaiting() {
        auto h = std::exchange(waiting_, {});
        if (h) h.resume();
    }
    // Forgets the parked plan (its frames are freed by their Task).
    void clear() { waiting_ = {}; }
    bool hasWaiting() const { return bool(waiting_); }

private:
    std::coroutine_handle<> waiting_;
};

}  // namespace rk::app::autoplay
