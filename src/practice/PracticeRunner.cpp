/*
 * Plays a parsed practice script into the engine and traces the outcome. Starting fixes the time
 * origin, hooks the session's observer and applies the steps due at time 0. After that, the end of
 * each frame logs the fighter, moves the frame start forward and applies what is due, so a step
 * takes effect before the frame it belongs to. The headless loop only ticks the engine and decides
 * when to stop.
 */
#include "practice/PracticeRunner.hpp"

#include <algorithm>

#include "fighter/ControllerCharging.hpp"
#include "fighter/ControllerHealth.hpp"
#include "fighter/ControllerRigidbody.hpp"
#include "fighter/ControllerTransformation.hpp"
#include "fighter/PlayerInstance.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "practice/PracticeArena.hpp"
#include "practice/PracticeSession.hpp"
#include "practice/PracticeTrace.hpp"

namespace arena {
namespace {
// Script times and frame starts are compared with this much slack (frame starts are sums of
// 1/60 s steps).
constexpr double kTimeSlack = 1e-6;
constexpr double kFrameSeconds = 1.0 / 60.0;
// From this value on, setting "sp" also reports the gauge as complete.
constexpr float kFullGauge = 10.0f;
}  // namespace

PracticeRunner::PracticeRunner(engine::Engine& engine, PracticeArena& arena, PracticeScript script,
                               std::ostream* trace)
    : engine_(engine), arena_(&arena), script_(std::move(script)), trace_(trace) {}

PracticeRunner& PracticeRunner::Install(engine::Engine& engine, PracticeArena& arena, PracticeScript script,
                                        std::ostream* trace) {
    // The engine takes ownership of the runner; the returned reference is for the caller's use
    // only.
    auto& runner = engine.AddSubsystem(std::make_unique<PracticeRunner>(engine, arena, std::move(script), trace));
    runner.Start();
    return runner;
}

void PracticeRunner::Write(const std::string& line) {
    if (!trace_) return;
    *trace_ << line << '\n';
}

void PracticeRunner::Start() {
    // Install has already started the runner when RunHeadless calls this again; a second pass
    // would reset the origin and repeat the arena line.
    if (started_) return;
    started_ = true;
    // Script times count from here, so an engine that has already run for a while still begins the
    // script at 0.
    origin_ = engine_.time().time;
    frameStart_ = 0.0;
    PracticeArena* arena = arena_.get();
    if (!arena) {
        finished_ = true;
        return;
    }
    if (trace_) {
        Write(engine::ToJsonText(DescribePractice(*arena)));
        if (arena->session)
            arena->session->observer = [this](PracticeSession::Direction d, engine::net::ViewId view,
                                              const std::string& method, const engine::net::Values& args) {
                // The trace follows the local fighter: the dummy's own calls are left out.
                if (finished_ || view == PracticeArena::kDummyView) return;
                // The time is read when the call happens: a call caused by a step applied at a
                // frame's end carries the start of the next frame.
                Write(engine::ToJsonText(CallLine(frameStart_, d == PracticeSession::Direction::Answered, method, args)));
            };
    }
    // Comes after the observer is set, so calls caused by steps at time 0 are traced, below the
    // arena line.
    ApplyDue();
}

void PracticeRunner::EndFrame() {
    if (!started_ || finished_) return;
    PracticeArena* arena = arena_.get();
    if (!arena) {
        finished_ = true;
        return;
    }
    ++frames_;
    // Written before the frame start moves on, so the line carries the time at which the finished
    // frame began. While the fighter is away between death and respawn, no line is written.
    if (trace_)
        if (const PlayerInstance* fighter = arena->Fighter()) Write(engine::ToJsonText(FrameLine(frameStart_, *fighter)));
    frameStart_ = engine_.time().time - origin_;
    ApplyDue();
}

void PracticeRunner::ApplyDue() {
    PracticeArena* arena = arena_.get();
    // The slack keeps rounding from delaying a step by a frame: a step at 0.05 is due at the start
    // of the fourth frame (3/60) even if the summed time falls just short of it. Several steps may
    // be due at once and run in script order.
    while (!finished_ && next_ < script_.steps.size() && script_.steps[next_].time <= frameStart_ + kTimeSlack) {
        const PracticeStep& step = script_.steps[next_++];
        if (step.kind == PracticeStep::Kind::End) {
            finished_ = true;
            // The observer holds a pointer to this runner, so it is taken off the session when the
            // script ends.
            if (arena && arena->session) arena->session->observer = nullptr;
            if (trace_) trace_->flush();
            if (quitAtEnd) engine_.RequestQuit(0);
            return;
        }
        Apply(step, arena ? arena->Fighter() : nullptr);
    }
}

void PracticeRunner::Apply(const PracticeStep& step, PlayerInstance* fighter) {
    switch (step.kind) {
        case PracticeStep::Kind::Press: engine_.input().PressKey(step.key); return;
        case PracticeStep::Kind::Release: engine_.input().ReleaseKey(step.key); return;
        case PracticeStep::Kind::End: return;
        case PracticeStep::Kind::Set: break;
    }
    // Keys go to the engine's input and need no fighter, but a set step does; without one it is
    // dropped with a warning, not kept for the respawn.
    if (!fighter) {
        engine::Debug::LogWarning("practice script line " + std::to_string(step.line) + ": there is no fighter to set");
        return;
    }
    const float v = step.value;
    if (step.field == "energy") {
        if (auto* c = fighter->ControllerCharging()) c->OverrideEnergy(v);
    } else if (step.field == "sp") {
        // The call takes a change, not a total: with ChargeSP at 4, setting 10 passes 6. The
        // difference must be taken before ChargeSP is overwritten, or it would be 0.
        if (auto* c = fighter->ControllerCharging()) c->ExternalSoulPoint(v - fighter->ChargeSP);
        fighter->ChargeSP = v;
        if (v >= kFullGauge)
            if (auto* t = fighter->TransformationController()) t->OnSoulPointComplete();
    } else if (step.field == "life") {
        ControllerHealth* health = fighter->Health();
        if (!health) return;
        const float target = std::clamp(v, 0.0f, 1.0f);
        const float now = health->life;
        // Through the fighter's own rules: a loss may end in its death (credited to itself).
        if (target < now)
            health->OnDamage(now - target, fighter->NetworkID());
        else if (target > now)
            health->ExternalIncrease(target - now);
    } else if (step.field == "x" || step.field == "y") {
        engine::Vector2 p = fighter->transform().position();
        (step.field == "x" ? p.x : p.y) = v;
        fighter->transform().SetPosition(p);
        // Placed at rest and free to fall: a body left kinematic would hang where it was put.
        if (auto* rb = fighter->ControllerRigidbody()) {
            rb->SetKinematic(false);
            rb->SetVelocity(0.0f, 0.0f);
        }
    }
}

int PracticeRunner::RunHeadless(double maxSeconds, bool (*shouldStop)()) {
    Start();
    while (!finished_ && !engine_.quitRequested()) {
        if (shouldStop && shouldStop()) break;
        // Tested before the tick: a limit of 1 second allows 60 frames, and the slack prevents a
        // 61st when the sum lands just under 1.
        if (maxSeconds > 0 && frameStart_ + kTimeSlack >= maxSeconds) break;
        engine_.Tick(kFrameSeconds);
    }
    if (trace_) trace_->flush();
    // The request is an optional exit code, so a requested code of 0 still ends the loop above.
    return engine_.quitRequested().value_or(0);
}

}  // namespace arena
