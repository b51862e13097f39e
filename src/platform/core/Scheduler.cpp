/*
 * Runs coroutines as timed tasks. Start takes over a coroutine and resumes it at once; awaiting
 * one of the wait types stores a TaskWait in the promise, and ResumeDue compares that with the
 * frame's clocks to pick the tasks to resume. An entry ends in two steps: its coroutine is
 * destroyed and the entry marked stopped, then Compact erases it once no task is resuming.
 */
#include "platform/core/Scheduler.hpp"

#include <exception>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"

namespace engine {
namespace {
thread_local Task::promise_type* t_currentPromise = nullptr;
}

// Swallowing the exception lets the coroutine reach its final suspend point, so Resume sees it as
// done and destroys it like a finished task.
void Task::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("timed task failed: ") + e.what());
    } catch (...) {
        Debug::LogError("timed task failed with an unknown exception");
    }
}

void WaitSeconds::await_suspend(Task::Handle h) const {
    Engine& e = Engine::Current();
    // The frame bound makes even WaitSeconds(0) yield: awaited in frame 10, it cannot resume
    // before frame 11.
    h.promise().wait = {TaskWait::Kind::Seconds, e.time().time + seconds, e.time().frameCount + 1, {}};
}

void WaitRealSeconds::await_suspend(Task::Handle h) const {
    Engine& e = Engine::Current();
    h.promise().wait = {TaskWait::Kind::RealSeconds, e.time().unscaledTime + seconds, e.time().frameCount + 1, {}};
}

void NextFrame::await_suspend(Task::Handle h) const {
    Engine& e = Engine::Current();
    h.promise().wait = {TaskWait::Kind::Frame, 0.0, e.time().frameCount + 1, {}};
}

void WaitUntil::await_suspend(Task::Handle h) {
    Engine& e = Engine::Current();
    h.promise().wait = {TaskWait::Kind::Until, 0.0, e.time().frameCount + 1, std::move(predicate)};
}

Scheduler::~Scheduler() {
    for (auto& e : entries_)
        if (e.coro) e.coro.destroy();
}

Task::promise_type* Scheduler::CurrentPromise() { return t_currentPromise; }

TaskHandle Scheduler::Start(Task task, Component* owner) {
    // Release empties `task`, so its destructor does not destroy the coroutine that the entry now
    // owns.
    Task::Handle h = task.Release();
    if (!h) return {};
    uint64_t id = nextId_++;
    entries_.push_back({h, owner, id, false});
    Resume(entries_.back());
    return {id};
}

void Scheduler::Resume(Entry& entry) {
    // The entry may move while the task runs (it can start other tasks): keep what we need.
    Task::Handle h = entry.coro;
    uint64_t id = entry.id;
    // A task may start another, which nests a second Resume inside this one.
    auto* saved = t_currentPromise;
    t_currentPromise = &h.promise();
    ++resumingDepth_;
    h.resume();
    --resumingDepth_;
    t_currentPromise = saved;
    for (auto& e : entries_)
        if (e.id == id) {
            // Covers a task that ran to its end and one that stopped itself, whose coroutine Stop
            // had to leave alone.
            if (e.coro && (h.done() || e.stopped)) {
                e.coro.destroy();
                e.coro = {};
                e.stopped = true;
            }
            break;
        }
}

namespace {
bool IsRunningNow(Task::Handle h) { return t_currentPromise == &h.promise(); }
}  // namespace

void Scheduler::Stop(TaskHandle handle) {
    if (!handle) return;
    for (auto& e : entries_)
        if (e.id == handle.id && !e.stopped) {
            e.stopped = true;
            // A coroutine cannot be destroyed from within its own run; it is only marked here, and
            // Resume destroys it once it suspends.
            if (e.coro && !IsRunningNow(e.coro)) {
                e.coro.destroy();
                e.coro = {};
            }
            return;
        }
}

void Scheduler::StopAllOf(const Component* owner) {
    for (auto& e : entries_)
        if (e.owner == owner && !e.stopped) {
            e.stopped = true;
            if (e.coro && !IsRunningNow(e.coro)) {
                e.coro.destroy();
                e.coro = {};
            }
        }
}

void Scheduler::StopAll() {
    for (auto& e : entries_)
        if (!e.stopped) {
            e.stopped = true;
            if (e.coro && !IsRunningNow(e.coro)) {
                e.coro.destroy();
                e.coro = {};
            }
        }
}

void Scheduler::ResumeDue(double gameTime, double realTime, uint64_t frame) {
    gameTime_ = gameTime;
    realTime_ = realTime;
    frame_ = frame;
    // Tasks started during the loop are appended past n and have just run to their first wait, so
    // they are left for a later call.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        if (entries_[i].stopped || !entries_[i].coro) continue;
        const TaskWait& w = entries_[i].coro.promise().wait;
        if (frame < w.wakeFrame) continue;
        bool due = false;
        switch (w.kind) {
            case TaskWait::Kind::None:
            case TaskWait::Kind::Frame: due = true; break;
            // The tolerance absorbs rounding in the clock: a wake time of 2.3 already counts as
            // due at 2.299995.
            case TaskWait::Kind::Seconds: due = gameTime + 1e-5 >= w.wakeTime; break;
            case TaskWait::Kind::RealSeconds: due = realTime + 1e-5 >= w.wakeTime; break;
            case TaskWait::Kind::Until: due = !w.until || w.until(); break;
        }
        if (entries_[i].stopped || !entries_[i].coro) continue;  // the predicate may stop it
        if (due) Resume(entries_[i]);
    }
    // A call nested inside a running task must not erase entries, since the outer loop is still
    // indexing them.
    if (resumingDepth_ == 0) Compact();
}

void Scheduler::Compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.stopped && !e.coro; });
}

size_t Scheduler::RunningCount() const {
    size_t n = 0;
    for (auto& e : entries_)
        if (!e.stopped && e.coro) ++n;
    return n;
}

bool Scheduler::IsRunning(TaskHandle handle) const {
    // A finished task reads false both before and after Compact has removed its entry.
    for (auto& e : entries_)
        if (e.id == handle.id) return !e.stopped && e.coro;
    return false;
}

}  // namespace engine
