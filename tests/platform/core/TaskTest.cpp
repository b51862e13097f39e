/*
 * Runs coroutine tasks on an engine's scheduler and reads their progress from a log kept by the
 * component that owns them. A task runs inside StartTask up to its first wait and is resumed from
 * Tick after that, so the tests count log lines between ticks. They cover waiting by time and by
 * frame, and the ways a task ends: by finishing, by handle, through its owner, by StopAll or by an
 * exception.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"

using namespace engine;

namespace {

class Tasker : public Component {
public:
    std::vector<std::string> log;
    // The label is taken by value because the coroutine goes on using it after the caller's
    // statement has ended; a reference to a temporary would dangle after the wait.
    Task Delayed(float seconds, std::string label) {
        log.push_back(label + ":start");
        co_await WaitSeconds(seconds);
        log.push_back(label + ":end@" + std::to_string(Engine::Current().time().frameCount));
    }
    Task Frames(int n) {
        for (int i = 0; i < n; ++i) {
            log.push_back("frame" + std::to_string(i));
            co_await NextFrame();
        }
    }
    // Stopping its own tasks does not cut the coroutine off in mid-run. It continues to the next
    // wait and is not resumed from there, so the last line is not logged.
    Task StopsItself() {
        log.push_back("before");
        StopAllTasks();
        co_await NextFrame();
        log.push_back("never");
    }
    Task Throws() {
        // Waiting first moves the throw into a later Tick, so that the scheduler meets the
        // exception and not the caller of StartTask.
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
};

struct TaskFixture : ::testing::Test {
    Engine e;
    // Must come after the engine, which creates the object and owns the component.
    Tasker* t = e.CreateObject("t")->AddComponent<Tasker>();
};

TEST_F(TaskFixture, WaitSecondsResumesOnTheFirstFrameAtOrPastTheTime) {
    t->StartTask(t->Delayed(0.3f, "a"));
    EXPECT_EQ(t->log, (std::vector<std::string>{"a:start"})) << "a task runs at once up to its first wait";
    // 17 frames come to 0.283 s, short of the 0.3 s wait; the next frame reaches it.
    for (int i = 0; i < 17; ++i) e.Tick(1.0 / 60.0);
    EXPECT_EQ(t->log.size(), 1u);
    e.Tick(1.0 / 60.0);  // 18 frames = 0.3 s
    ASSERT_EQ(t->log.size(), 2u);
    EXPECT_EQ(t->log[1], "a:end@18");
}

TEST_F(TaskFixture, TimeScaleStretchesWaits) {
    e.time().timeScale = 0.5f;
    t->StartTask(t->Delayed(0.1f, "a"));
    e.TickFor(0.19, 0.01);
    EXPECT_EQ(t->log.size(), 1u);
    e.TickFor(0.02, 0.01);
    EXPECT_EQ(t->log.size(), 2u);
}

// The first entry is written by StartTask and one more by each of the next two ticks. The third
// tick only lets the loop finish, which takes the task off the scheduler.
TEST_F(TaskFixture, NextFrameWaitsExactlyOneFrame) {
    t->StartTask(t->Frames(3));
    EXPECT_EQ(t->log.size(), 1u);
    e.Tick(0.01);
    EXPECT_EQ(t->log.size(), 2u);
    e.Tick(0.01);
    e.Tick(0.01);
    EXPECT_EQ(e.scheduler().RunningCount(), 0u);
}

TEST_F(TaskFixture, StopByHandleByOwnerAndAll) {
    TaskHandle h1 = t->StartTask(t->Delayed(0.1f, "one"));
    t->StartTask(t->Delayed(0.1f, "two"));
    Tasker* other = e.CreateObject("o")->AddComponent<Tasker>();
    other->StartTask(other->Delayed(0.1f, "three"));
    t->StopTask(h1);
    EXPECT_FALSE(e.scheduler().IsRunning(h1));
    t->StopTask(h1);  // stopping twice is harmless
    e.TickFor(0.2, 0.01);
    // The wait of 0.1 s at 0.01 s per tick ends on frame 10. Stopping "one" leaves "two", from the
    // same owner, untouched.
    EXPECT_EQ(t->log, (std::vector<std::string>{"one:start", "two:start", "two:end@" + std::to_string(10)}));
    other->StartTask(other->Delayed(0.1f, "four"));
    t->StartTask(t->Delayed(0.1f, "five"));
    // StopAll on the scheduler ends tasks of all owners, unlike StopTask, which takes a single
    // handle.
    e.scheduler().StopAll();
    e.TickFor(0.2, 0.01);
    EXPECT_EQ(e.scheduler().RunningCount(), 0u);
    EXPECT_EQ(other->log.back(), "four:start");
}

TEST_F(TaskFixture, DestroyingOrDeactivatingTheOwnerStopsItsTasks) {
    t->StartTask(t->Delayed(0.05f, "a"));
    t->gameObject().SetActive(false);
    EXPECT_EQ(e.scheduler().RunningCount(), 0u);
    // The refusal shows as an empty handle, and "b" never reaches the scheduler.
    EXPECT_FALSE(t->StartTask(t->Delayed(0.05f, "b"))) << "an inactive object starts no task";
    t->gameObject().SetActive(true);
    t->StartTask(t->Delayed(0.05f, "c"));
    e.Destroy(&t->gameObject());
    // The destruction takes effect at the end of the first tick, well before the 0.05 s wait is
    // over.
    e.TickFor(0.1, 0.01);
    EXPECT_EQ(e.scheduler().RunningCount(), 0u);
}

TEST_F(TaskFixture, ATaskMayStopItselfAndAFailingTaskIsLogged) {
    t->StartTask(t->StopsItself());
    e.TickFor(0.05, 0.01);
    EXPECT_EQ(t->log, (std::vector<std::string>{"before"}));
    // Clears earlier messages so that the match below can come only from this task.
    LogSink::Current().Clear();
    t->StartTask(t->Throws());
    e.Tick(0.01);
    EXPECT_TRUE(LogSink::Current().Contains("timed task failed: boom"));
    // The failing task is removed as well as logged, and Tick returns normally without passing the
    // exception on.
    EXPECT_EQ(e.scheduler().RunningCount(), 0u);
}

}  // namespace
