#pragma once
// Runs the timed tasks of one engine.
#include <cstdint>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/core/Task.hpp"

namespace engine {

class Component;

/// The engine's timed-task runner; tasks resume in frame step 3, after every Update.
class Scheduler {
public:
    ~Scheduler();
    /// Takes over `task`, runs it up to its first wait, and returns its handle.
    TaskHandle Start(Task task, Component* owner);
    /// Stops one task (ignored when finished or unknown).
    void Stop(TaskHandle handle);
    /// Stops every task of `owner`.
    void StopAllOf(const Component* owner);
    /// Stops every task of every owner (used when a match is left).
    void StopAll();
    /// Resumes every task whose wait is over (called once per frame by the engine).
    void ResumeDue(double gameTime, double realTime, uint64_t frame);
    /// Number of tasks not yet finished.
    size_t RunningCount() const;
    /// True while `handle` names a task that has not finished or been stopped.
    bool IsRunning(TaskHandle handle) const;

    /// The task currently resuming on this thread (for the awaitables).
    static Task::promise_type* CurrentPromise();
    /// Clock values the awaitables use when they suspend.
    double gameTime() const { return gameTime_; }
    double realTime() const { return realTime_; }
    uint64_t frame() const { return frame_; }

private:
    struct Entry {
        Task::Handle coro;
        const Component* owner = nullptr;
        uint64_t id = 0;
        bool stopped = false;
    };
    void Resume(Entry& e);
    void Compact();

    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
    double gameTime_ = 0.0;
    double realTime_ = 0.0;
    uint64_t frame_ = 0;
    int resumingDepth_ = 0;
};

}  // namespace engine
