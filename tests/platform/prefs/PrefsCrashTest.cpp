// Killing a writer at any moment loses no write that had returned and leaves no damaged or half-written
// value: prefs-burst names each key once its write returned, the test kills it with SIGKILL at random
// moments (while creating the database, early in the burst, deep in it), then checks the database.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "PrefsBurstValues.hpp"
#include "PrefsTestSupport.hpp"
#include "platform/prefs/TamperDetector.hpp"

extern char** environ;

namespace {
using namespace prefs_test;
using engine::PrefsDatabase;
using engine::PrefsStore;
using Clock = std::chrono::steady_clock;

constexpr int kWritesPerRun = 20000;

struct KillPlan {
    int afterLines;                   // kill once this many lines arrived (0: use the delay)
    std::chrono::microseconds delay;  // or this long after the start
};

// Runs prefs-burst until the plan says kill; returns the indices it reported, in order.
std::vector<int> RunAndKill(const fs::path& dir, const std::string& prefix, const char* durability,
                            KillPlan plan) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe2 failed";
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    const std::string dirText = dir.string(), count = std::to_string(kWritesPerRun);
    const char* argv[] = {PREFS_BURST_PATH, "--user-dir",  dirText.c_str(), "--prefix", prefix.c_str(),
                          "--count",        count.c_str(), "--durability",  durability, nullptr};
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, PREFS_BURST_PATH, &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        ADD_FAILURE() << "cannot start " << PREFS_BURST_PATH;
        return {};
    }

    std::string received;
    auto lines = [&] { return static_cast<int>(std::count(received.begin(), received.end(), '\n')); };
    auto readSome = [&](int timeoutMs) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return false;
        char buffer[4096];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0) return false;
        received.append(buffer, static_cast<size_t>(n));
        return true;
    };
    const auto deadline = Clock::now() + plan.delay;
    const auto giveUp = Clock::now() + std::chrono::seconds(60);
    if (plan.afterLines > 0) {
        while (lines() < plan.afterLines && Clock::now() < giveUp && readSome(100)) {
        }
    } else {
        while (Clock::now() < deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0 || !readSome(static_cast<int>(left.count()))) break;
        }
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    while (readSome(1000)) {  // whatever it printed before dying is still in the pipe
    }
    ::close(fds[0]);
    EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ||
                (WIFEXITED(status) && WEXITSTATUS(status) == 0))
        << "prefs-burst failed by itself, status " << status;

    std::vector<int> indices;
    size_t start = 0;
    for (size_t end; (end = received.find('\n', start)) != std::string::npos; start = end + 1)
        indices.push_back(std::stoi(received.substr(start, end - start)));
    return indices;
}

bool HoldsExpected(PrefsDatabase& db, const BurstWrite& w) {
    switch (w.kind) {
        case 0:
            return db.GetString(w.store, w.key, "<absent>") == w.text;
        case 1:
            return db.GetInt(w.store, w.key, ~w.number) == w.number;
        case 2:
            return db.GetFloat(w.store, w.key, -1.0f) == w.real;
        default:
            return db.GetBool(w.store, w.key, !w.flag) == w.flag;
    }
}

TEST(PrefsCrash, KilledWriterLosesNoReturnedWriteAndDamagesNothing) {
    QuietLog log;
    ScratchFolder folder;
    int tamperReports = 0;
    engine::TamperDetector::SetHandler([&](const std::string&) { ++tamperReports; });

    std::mt19937 rng(std::random_device{}());
    const KillPlan plans[] = {
        {0, std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(rng))},  // while creating
        {std::uniform_int_distribution<int>(1, 20)(rng), {}},                              // first writes
        {0, std::chrono::microseconds(std::uniform_int_distribution<int>(5000, 150000)(rng))},
        {std::uniform_int_distribution<int>(50, 600)(rng), {}},
        {0, std::chrono::microseconds(std::uniform_int_distribution<int>(1000, 60000)(rng))},
        {std::uniform_int_distribution<int>(1, 300)(rng), {}},
        {0, std::chrono::microseconds(std::uniform_int_distribution<int>(20000, 250000)(rng))},
        {std::uniform_int_distribution<int>(100, 1500)(rng), {}},
    };
    int totalChecked = 0;
    for (size_t run = 0; run < std::size(plans); ++run) {
        const char* durability = run % 2 == 0 ? "full" : "normal";
        SCOPED_TRACE("run " + std::to_string(run) + " (" + durability + ")");
        const std::string prefix = "run" + std::to_string(run) + "-";
        const std::vector<int> reported = RunAndKill(folder.path(), prefix, durability, plans[run]);
        for (size_t i = 0; i < reported.size(); ++i) ASSERT_EQ(reported[i], static_cast<int>(i));

        // Opening after the kill must work: no half-made database, nothing to refuse.
        auto db = OpenOrFail(folder.path());
        ASSERT_TRUE(db);
        for (int i = 0; i < static_cast<int>(reported.size()); ++i)
            ASSERT_TRUE(HoldsExpected(*db, BurstValue(prefix, i))) << "lost or wrong: " << prefix << i;
        // The write in flight at the kill is either absent or complete; none after it exists.
        const BurstWrite inFlight = BurstValue(prefix, static_cast<int>(reported.size()));
        if (db->HasKey(inFlight.store, inFlight.key)) {
            EXPECT_TRUE(HoldsExpected(*db, inFlight));
        }
        const BurstWrite beyond = BurstValue(prefix, static_cast<int>(reported.size()) + 1);
        EXPECT_FALSE(db->HasKey(beyond.store, beyond.key));
        totalChecked += static_cast<int>(reported.size());
        db.reset();

        RawDb raw(folder / PrefsDatabase::kFileName);
        EXPECT_EQ(raw.Text("PRAGMA integrity_check"), "ok");
    }
    EXPECT_EQ(tamperReports, 0);  // a torn guarded value would have failed its check
    EXPECT_GT(totalChecked, 0);
    engine::TamperDetector::SetHandler({});
}

}  // namespace
