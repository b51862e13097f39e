/*
 * Plays the script's steps in order, a few per frame, from DeliverEvents. Each step goes through
 * Try, whose outcome decides what follows: Pending keeps the step for the next frame, Done goes on
 * at once, and DoneEndFrame goes on in the next frame so that the game can react first. A step
 * that waits for the screen gives its reason in lastProblem_, which is also what makes the
 * time-out apply to it. Screenshots differ: Try only sets shotPending_, and Render saves the
 * picture and moves next_ on. Once Finish or Fail has moved state_ away from Running, both frame
 * methods do nothing more.
 */
#include "uiscript/UiScriptRunner.hpp"

#include <filesystem>
#include <iostream>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Selectable.hpp"
#include "platform/ui/UISystem.hpp"
#include "platform/window/Window.hpp"
#include "uiscript/ShownControls.hpp"

namespace uiscript {
namespace {

std::string Quoted(const std::string& s) {
    return "\"" + s.substr(0, 200) + "\"";
}

std::string Describe(const Step& s) {
    std::string out(CommandName(s.command));
    switch (s.command) {
        case Command::Wait:
        case Command::Timeout:
            out += " " + std::to_string(s.seconds);
            break;
        case Command::Key:
        case Command::Press:
        case Command::Release:
            out += " " + std::string(engine::KeyName(s.key));
            break;
        case Command::Dump:
        case Command::Status:
        case Command::End:
        case Command::RealTime:
            break;
        default:
            out += " " + Quoted(s.text);
            break;
    }
    return out;
}

}  // namespace

UiScriptRunner::UiScriptRunner(engine::Engine& engine, Script script, RunnerHooks hooks)
    : engine_(engine), script_(std::move(script)), hooks_(std::move(hooks)) {}

UiScriptRunner& UiScriptRunner::Install(engine::Engine& engine, Script script, RunnerHooks hooks) {
    engine::UISystem::Of(engine);  // the interface exists before the runner looks at it
    return engine.AddSubsystem(std::make_unique<UiScriptRunner>(engine, std::move(script), std::move(hooks)));
}

std::ostream& UiScriptRunner::out() {
    return hooks_.out ? *hooks_.out : std::cout;
}

std::ostream& UiScriptRunner::err() {
    return hooks_.err ? *hooks_.err : std::cerr;
}

// True only when this call made the script fail; a script already passed or failed gives false and
// keeps its state. With all steps done but Finish not yet run, which happens when the last step
// ended its frame, the script passes here.
bool UiScriptRunner::FailIfUnfinished(const std::string& why) {
    if (state_ != State::Running) return false;
    if (next_ < script_.steps.size()) {
        Fail(script_.steps[next_], why, false);
    } else {
        Finish();
        return false;
    }
    return true;
}

void UiScriptRunner::Finish() {
    state_ = State::Passed;
    engine::Debug::Log(hooks_.scriptName + ": ran to its end (" + std::to_string(script_.steps.size()) + " steps)");
    engine_.RequestQuit(kScriptPassed);
}

// Step code that calls this returns Pending afterwards, but DeliverEvents looks at state_ before
// the outcome, so that value has no effect.
void UiScriptRunner::Fail(const Step& step, const std::string& why, bool listShown) {
    state_ = State::Failed;
    failedLine_ = step.line;
    std::string text = hooks_.scriptName + ":" + std::to_string(step.line) + ": " + Describe(step) + " failed: " + why +
                       "\n  scene: " + engine_.activeScene().name;
    if (listShown)
        if (engine::UISystem* ui = engine::UISystem::Find(engine_))
            text += "\n  shown:" + uiscript::Describe(CollectShownControls(*ui));
    err() << text << std::endl;
    engine::Debug::LogError(hooks_.scriptName + ":" + std::to_string(step.line) + ": " + Describe(step) + " failed");
    engine_.RequestQuit(kScriptFailed);
}

void UiScriptRunner::DeliverEvents() {
    if (state_ != State::Running || shotPending_) return;
    // A handful of instant lines per frame at most, so that a long run of checks still lets frames pass.
    for (int budget = 0; budget < 64 && state_ == State::Running; ++budget) {
        // Tested before each step, so an empty script passes on the first call, and a last step
        // that ended its frame leaves Finish to the next one. Of 100 checks that pass at once, 64
        // run in this frame and 36 in the next.
        if (next_ >= script_.steps.size()) {
            Finish();
            return;
        }
        // Asked only between steps: a step already under way is not cut short when the awaited
        // text appears. Leaving the loop moves next_, so the turn starts over and the bounds test
        // above runs again.
        if (!started_ && LeaveLoopWhenShown()) continue;
        const Step& step = script_.steps[next_];
        if (!started_) {
            started_ = true;
            phase_ = 0;
            lastProblem_.clear();
            stepStart_ = std::chrono::steady_clock::now();
            waitUntil_ = engine_.time().unscaledTime + step.seconds;
            engine::Debug::Log(hooks_.scriptName + ":" + std::to_string(step.line) + ": " + Describe(step));
        }
        const Outcome outcome = Try(step);
        if (state_ != State::Running) return;
        // The time-out needs a reason in lastProblem_. Wait and Key leave it empty, so a wait of
        // 30 s is not stopped by a time-out of 10 s. The limit is real time, while Wait counts the
        // engine's unscaled time.
        if (outcome == Outcome::Pending) {
            const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - stepStart_).count();
            if (!lastProblem_.empty() && waited > timeout_)
                Fail(step, lastProblem_ + " (waited " + std::to_string(static_cast<int>(waited + 0.5)) + " s)");
            return;
        }
        if (jump_) {
            next_ = *jump_;
            jump_.reset();
        } else {
            ++next_;
        }
        started_ = false;
        if (outcome == Outcome::DoneEndFrame) return;
    }
}

bool UiScriptRunner::Shows(const std::string& text) {
    engine::UISystem* ui = engine::UISystem::Find(engine_);
    return ui && ShowsText(CollectShownControls(*ui), text);
}

// Covers the steps after the `until` up to and including its End. With the `until` at index 4 and
// its End at 8, indexes 5 to 8 are tested and a match goes on at 9. Index 4 is left to Try, which
// makes the same test itself.
bool UiScriptRunner::LeaveLoopWhenShown() {
    // Inside an `until` block the awaited text ends the repetition before the block's next line.
    if (!loop_ || next_ <= *loop_ || next_ > script_.steps[*loop_].partner) return false;
    const Step& until = script_.steps[*loop_];
    if (!Shows(until.text)) return false;
    engine::Debug::Log(hooks_.scriptName + ":" + std::to_string(until.line) + ": " + Quoted(until.text) +
                       " is shown after " + std::to_string(rounds_) + " rounds");
    next_ = until.partner + 1;
    // A loop_ left set would make the next `until` carry on with this one's start time and round
    // count.
    loop_.reset();
    return true;
}

void UiScriptRunner::Render() {
    if (!shotPending_ || state_ != State::Running) return;
    shotPending_ = false;
    const Step& step = script_.steps[next_];
    engine::Window* window = engine_.Get<engine::Window>();
    std::string error = "nothing is drawn in this run";
    std::error_code ec;
    const std::filesystem::path file(step.text);
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (window && window->SaveScreenshot(file, &error)) {
        engine::Debug::Log(hooks_.scriptName + ": screenshot written to " + step.text);
        ++next_;
        started_ = false;
        return;
    }
    Fail(step, "the screenshot could not be written: " + error, false);
}

// Presses the centre of the one interactable control that matches the step's text. Without nth the
// match must be unique: none or several make a plain click wait, while an optional one is skipped
// at once.
UiScriptRunner::Outcome UiScriptRunner::TryClick(const Step& step, bool optional) {
    engine::UISystem& ui = engine::UISystem::Of(engine_);
    const std::vector<ShownControl> shown = CollectShownControls(ui);
    std::vector<const ShownControl*> matching, ready;
    // matching and ready point into shown, so shown must stay unchanged while they are used. A
    // label with the same words as a button is not counted as a match.
    for (const ShownControl& c : shown)
        if (c.kind != "label" && Matches(c, step.text)) {
            matching.push_back(&c);
            if (c.interactable) ready.push_back(&c);
        }
    // nth counts from 1 among the interactable matches, in the order collected. With three of them
    // and nth 2, ready shrinks to the one at index 1; with one of them and nth 2, the step waits
    // or, if optional, is skipped.
    if (step.nth > 0 && static_cast<int>(ready.size()) >= step.nth) {
        ready = {ready[static_cast<size_t>(step.nth - 1)]};
    } else if (step.nth > 0) {
        if (optional) return Outcome::Done;
        lastProblem_ = "fewer than " + std::to_string(step.nth) + " interactable controls are labelled or named " +
                       Quoted(step.text);
        return Outcome::Pending;
    }
    if (ready.size() != 1) {
        if (optional) return Outcome::Done;  // nothing to press now: the script goes on
        if (matching.empty()) {
            lastProblem_ = "no shown control is labelled or named " + Quoted(step.text);
        } else {
            std::vector<ShownControl> list;
            for (const ShownControl* c : matching) list.push_back(*c);
            lastProblem_ = (ready.empty() ? "no interactable control is labelled or named "
                                          : std::to_string(ready.size()) + " interactable controls are labelled or named ") +
                           Quoted(step.text) + "; candidates:" + uiscript::Describe(list);
        }
        return Outcome::Pending;
    }
    const ShownControl& target = *ready.front();
    const engine::Vector2 at = target.rect.center();
    ui.PointerDown(at, engine::kScriptedPointer);
    const bool clicked = ui.PointerUp(at, engine::kScriptedPointer);
    // A press that completes no click is not retried: it fails the script at once, for an optional
    // click too.
    if (!clicked) {
        Fail(step, "the press at (" + std::to_string(static_cast<int>(at.x)) + ", " +
                       std::to_string(static_cast<int>(at.y)) + ") did not complete a click on " + target.path);
        return Outcome::Pending;
    }
    return Outcome::DoneEndFrame;
}

UiScriptRunner::Outcome UiScriptRunner::Try(const Step& step) {
    engine::UISystem& ui = engine::UISystem::Of(engine_);
    engine::InputState& input = engine_.input();
    switch (step.command) {
        // phase_ holds back the first try, so a wait of 0 s still ends no earlier than the next
        // frame; the 1e-9 keeps a rounding error in the time from costing one frame more.
        case Command::Wait:
            // Measured in game time, and at least one frame.
            if (phase_++ == 0 || engine_.time().unscaledTime + 1e-9 < waitUntil_) return Outcome::Pending;
            return Outcome::Done;
        case Command::Timeout:
            timeout_ = step.seconds;
            return Outcome::Done;
        case Command::RealTime:  // read by the program before the first frame
            return Outcome::Done;
        case Command::Click:
            return TryClick(step, false);
        case Command::ClickIf:
            return TryClick(step, true);
        case Command::Until:
            // Reached on entry and again whenever End jumps back. Text already there on entry
            // skips the whole block; loop_ is empty then, so no rounds are logged.
            if (Shows(step.text)) {
                if (loop_)
                    engine::Debug::Log(hooks_.scriptName + ":" + std::to_string(step.line) + ": " + Quoted(step.text) +
                                       " is shown after " + std::to_string(rounds_) + " rounds");
                loop_.reset();
                jump_ = step.partner + 1;
                return Outcome::Done;
            }
            // Only the entry sets these; a return from End keeps them, so time and rounds count
            // for the whole loop.
            if (!loop_) {
                loop_ = next_;
                loopStart_ = std::chrono::steady_clock::now();
                rounds_ = 0;
            }
            return Outcome::Done;
        case Command::End: {
            // One round a frame at least; the script's time-out bounds the whole repetition.
            ++rounds_;
            const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - loopStart_).count();
            // Tested only when a round ends. With a limit of 10 s, a round ending at 9.8 s leads
            // to another, and one ending at 10.3 s fails, reported as 10 s against the line of the
            // `until`.
            if (waited > timeout_) {
                const Step& until = script_.steps[step.partner];
                loop_.reset();
                Fail(until, "nothing shown contains " + Quoted(until.text) + " after " + std::to_string(rounds_) +
                                " rounds (waited " + std::to_string(static_cast<int>(waited + 0.5)) + " s)");
                return Outcome::Pending;
            }
            jump_ = step.partner;
            return Outcome::DoneEndFrame;
        }
        case Command::Type:
            if (!ui.focused()) {
                lastProblem_ = "no text input has the keyboard focus (click one first)";
                return Outcome::Pending;
            }
            input.TypeText(step.text);
            return Outcome::DoneEndFrame;
        case Command::Key:
            // Down for one frame, then up.
            if (phase_ == 0) {
                input.PressKey(step.key);
                phase_ = 1;
                return Outcome::Pending;
            }
            input.ReleaseKey(step.key);
            return Outcome::DoneEndFrame;
        case Command::Press:
            input.PressKey(step.key);
            return Outcome::DoneEndFrame;
        case Command::Release:
            input.ReleaseKey(step.key);
            return Outcome::DoneEndFrame;
        case Command::Expect:
            if (!ShowsText(CollectShownControls(ui), step.text)) {
                lastProblem_ = "nothing shown contains " + Quoted(step.text);
                return Outcome::Pending;
            }
            return Outcome::Done;
        case Command::ExpectNot:
            // Passes at once when the text has not appeared yet, so it shows that a text has gone
            // only after a step that saw it.
            if (ShowsText(CollectShownControls(ui), step.text)) {
                lastProblem_ = Quoted(step.text) + " is still shown";
                return Outcome::Pending;
            }
            return Outcome::Done;
        case Command::Scene:
            if (engine_.activeScene().name != step.text) {
                lastProblem_ = "the scene is " + Quoted(engine_.activeScene().name);
                return Outcome::Pending;
            }
            return Outcome::Done;
        case Command::Screenshot:
            if (!engine_.Get<engine::Window>()) {
                Fail(step, "nothing is drawn in this run", false);
                return Outcome::Pending;
            }
            shotPending_ = true;  // saved in Render, once this frame is drawn
            return Outcome::Pending;
        case Command::Dump: {
            engine::Json line;
            line["line"] = step.line;
            line["scene"] = engine_.activeScene().name;
            line["screen"] = {ui.screenWidth(), ui.screenHeight()};
            line["controls"] = ToJson(CollectShownControls(ui));
            out() << line.dump() << std::endl;
            return Outcome::Done;
        }
        case Command::Status:
            if (!hooks_.status) {
                Fail(step, "this run has no status to show", false);
                return Outcome::Pending;
            }
            out() << hooks_.status().dump() << std::endl;
            return Outcome::Done;
    }
    return Outcome::Done;
}

}  // namespace uiscript
