#pragma once
// Timed tasks: C++20 coroutines that wait seconds, one frame, or a condition.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

/// Identifies a started task; a default handle names none.
struct TaskHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const TaskHandle&) const = default;
};

/// What a suspended task waits for.
struct TaskWait {
    enum class Kind { None, Seconds, Frame, Until, RealSeconds };
    Kind kind = Kind::None;
    double wakeTime = 0.0;        // game time (scaled) or real time, by kind
    uint64_t wakeFrame = 0;       // earliest frame it may resume in
    std::function<bool()> until;  // for Kind::Until
};

/// A coroutine used as a timed task. Write `Task MyTask() { co_await WaitSeconds(0.3f); ... }`.
class Task {
public:
    struct promise_type {
        TaskWait wait;
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (h_) h_.destroy();
    }
    /// Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(h_, {}); }

private:
    Handle h_;
};

/// Waits this many seconds of game time (scaled by the time scale); at least one frame.
struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

/// Waits this many seconds of real time, whatever the time scale; at least one frame.
struct WaitRealSeconds {
    float seconds;
    explicit WaitRealSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

/// Waits until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

/// Waits until the predicate holds (checked once per frame, from the next frame on).
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return false; }
    void await_suspend(Task::Handle h);
    void await_resume() const noexcept {}
};

}  // namespace engine
