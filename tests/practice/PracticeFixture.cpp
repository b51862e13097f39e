/*
 * Runs a scripted practice session without a window and turns the text it writes into a trace that
 * tests can search. Start creates the client, its registry, the script, the arena and the runner
 * in that order, and RunUntil then advances the session. The runner writes JSON lines into the
 * shared stream, which Trace parses afresh on each call. Close takes everything down again and
 * also runs at the start of Start and in the destructor.
 */
#include "PracticeFixture.hpp"


#include <cmath>

#include "core/StaticComponents.hpp"
#include "platform/core/Log.hpp"

namespace arena::test {

// The root comes from a build-time macro, so the tests do not depend on the directory they are run
// from.
std::filesystem::path DataDir() { return std::filesystem::path(ARENA_SOURCE_DIR) / "data"; }

// The result points into frames, so it is valid only while this trace lives and its frames are
// unchanged. On a tie the earlier frame wins, because a later one must be strictly nearer.
const engine::Json* PracticeTrace::FrameAt(double t) const {
    const engine::Json* best = nullptr;
    double bestGap = 1e300;
    for (const auto& f : frames) {
        const double gap = std::fabs(f["t"].get<double>() - t);
        if (gap < bestGap) bestGap = gap, best = &f;
    }
    return best;
}

// Calls and answers share one list, so the key is tested before its value is read. The matches are
// copies in trace order.
std::vector<engine::Json> PracticeTrace::Calls(const std::string& method) const {
    std::vector<engine::Json> out;
    for (const auto& m : messages)
        if (m.contains("call") && m["call"] == method) out.push_back(m);
    return out;
}

std::vector<engine::Json> PracticeTrace::Answers(const std::string& method) const {
    std::vector<engine::Json> out;
    for (const auto& m : messages)
        if (m.contains("answer") && m["answer"] == method) out.push_back(m);
    return out;
}

std::vector<std::string> PracticeTrace::AnimationRuns(double from) const {
    std::vector<std::string> out;
    for (const auto& f : frames) {
        // The small allowance keeps a frame whose time falls just under the limit through
        // rounding.
        if (f["t"].get<double>() + 1e-9 < from) continue;
        const std::string a = f["anim"].get<std::string>();
        // Only neighbours are merged: idle, idle, run, idle gives idle, run, idle.
        if (out.empty() || out.back() != a) out.push_back(a);
    }
    return out;
}

PracticeSessionTest::PracticeSessionTest() {
    engine::LogSink::Current().SetEcho(false);
}

// Closing here destroys the client while the stream is still alive. Left to member order, the
// stream would go first, though the runner was given its address.
PracticeSessionTest::~PracticeSessionTest() { Close(); }

void PracticeSessionTest::Close() {
    if (client) {
        client->MakeCurrent();
        ClosePracticeArena(client->engine(), arena);
    }
    arena = nullptr;
    runner = nullptr;
    // The arena is closed and both plain pointers are cleared before the engine behind them goes.
    // The stream is emptied last, so the next session's trace starts with its own header.
    client.reset();
    out.str("");
}

bool PracticeSessionTest::Start(const std::string& script, const PracticeSetup& setup, std::string* error) {
    Close();
    std::string why;
    client = GameClient::Create(GameClientConfig::For(userDir, DataDir()), why);
    if (!client) {
        if (error) *error = why;
        return false;
    }
    if (!client->StartRegistry()) {
        if (error) *error = "no registry";
        return false;
    }
    if (beforeBuild) beforeBuild();
    // The script is parsed before the arena is built, so a bad script fails without leaving an
    // arena behind.
    auto parsed = PracticeScript::Parse(script, why);
    if (!parsed) {
        if (error) *error = why;
        return false;
    }
    arena = BuildPracticeArena(client->engine(), client->data(), setup, why);
    if (!arena) {
        if (error) *error = why;
        return false;
    }
    runner = &PracticeRunner::Install(client->engine(), *arena, std::move(*parsed), &out);
    runner->quitAtEnd = false;
    return true;
}

// Needs a Start that returned true, since the client and runner are used without a check.
void PracticeSessionTest::RunUntil(double seconds) {
    client->MakeCurrent();
    runner->RunHeadless(seconds);
}

PracticeTrace PracticeSessionTest::Trace() const {
    PracticeTrace t;
    std::istringstream in(out.str());
    bool first = true;
    for (std::string line; std::getline(in, line);) {
        auto j = engine::ParseJson(line);
        // A fatal assertion cannot be used in a function that returns a value, so a bad line is
        // reported as a failure and then skipped.
        EXPECT_TRUE(j) << "not JSON: " << line;
        if (!j) continue;
        // The first line that parses is the header; after it, a line with an "x" key is a frame
        // and any other is a message.
        if (first) {
            t.header = *j;
            first = false;
        } else if (j->contains("x")) {
            t.frames.push_back(*j);
        } else {
            t.messages.push_back(*j);
        }
    }
    return t;
}

}  // namespace arena::test
