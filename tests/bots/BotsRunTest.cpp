// arena-bots, light and full, against the real arena-server on a free loopback port.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ServerProcess.hpp"

namespace {
using arena::server::test::ServerProcess;

// The exit code stays -1 when the program could not be started for want of a pipe or was ended by
// a signal. Only standard output is collected.
struct BotsRun {
    int exitCode = -1;
    std::string out;
};

// Runs the bots program with the given arguments and blocks until it has ended. The child's
// standard output goes into a pipe, which is read to its end before the exit code is fetched.
BotsRun RunBots(const std::vector<std::string>& extra) {
    std::vector<std::string> args{ARENA_BOTS_BIN};
    args.insert(args.end(), extra.begin(), extra.end());
    // The pointers lead into the strings of args, which must therefore be complete before this
    // loop and stay untouched until execv. The null added at the end is how execv finds the end of
    // the list.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit leaves without running the exit handlers or
        // flushing the buffers copied from the test process; 127 is the shell's usual code for a
        // command that could not be run.
        _exit(127);
    }
    // The parent has to give up its own writing end, or read would never report the end of the
    // output.
    close(fds[1]);
    BotsRun r;
    char buf[4096];
    // Reading comes before waitpid: a child with more output than the pipe holds would otherwise
    // block on writing while the parent waits for it to exit.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) r.out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(LightBots, FightInTheirRoomsAndReport) {
    ServerProcess server;
    ASSERT_TRUE(server.Start({"--metrics-port", "0"}));
    const int count = 8;
    const BotsRun run = RunBots({"--light", "--report", "--server", "127.0.0.1:" + std::to_string(server.Port()),
                                 "--count", std::to_string(count), "--rooms", "2", "--seconds", "9", "--seed", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.out;
    // With exceptions switched off, bad JSON gives a discarded value, so the next assertion fails
    // and prints the output.
    const nlohmann::json j = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_TRUE(j.is_object()) << run.out;
    for (const char* key : {"clients", "rooms", "kills", "deaths", "respawns", "callsSent", "callsReceived",
                            "bytesUpPerClientPerSecond", "bytesDownPerClientPerSecond", "errors"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_EQ(j["clients"], count);
    EXPECT_EQ(j["rooms"], 2);
    EXPECT_EQ(j["errors"], 0);
    EXPECT_GE(j["respawns"].get<int>(), count) << "every bot got a fighter";
    EXPECT_GT(j["deaths"].get<int>(), 0);
    // What the bots counted agrees with the server's kills (a few may still be in flight at the end).
    int serverKills = 0, serverFalls = 0;
    for (const std::string& line : server.Lines()) {
        const auto k = line.find(" killer="), v = line.find(" victim=");
        if (line.find("event=kill") == std::string::npos || k == std::string::npos || v == std::string::npos) continue;
        ++serverKills;
        // Both " killer=" and " victim=" are 8 characters long, so + 8 lands on the number, and
        // stoi stops at the first character after it. Equal ids mean that a fighter fell without
        // an opponent's doing.
        if (std::stoi(line.substr(k + 8)) == std::stoi(line.substr(v + 8))) ++serverFalls;
    }
    EXPECT_LE(j["deaths"].get<int>(), serverKills);
    // Allows one death per bot to go uncounted: with 20 kills on the server and 8 bots, 12 to 20
    // are accepted. The kills below get the same slack once the falls are taken off.
    EXPECT_GE(j["deaths"].get<int>(), serverKills - count);
    EXPECT_LE(j["kills"].get<int>(), serverKills - serverFalls) << "a fall is nobody's kill";
    EXPECT_GE(j["kills"].get<int>(), serverKills - serverFalls - count);
    EXPECT_GT(j["callsSent"].get<int>(), 0);
    EXPECT_GT(j["callsReceived"].get<int>(), 0);
    EXPECT_GT(j["stateUpdates"].get<int>(), 0) << "the bots saw each other move";
    EXPECT_GT(j["bytesDownPerClientPerSecond"].get<double>(), 0.0);
    EXPECT_GT(j["callRelayMs"]["samples"].get<int>(), 0);

    // The server saw the same: rooms opened for the bots, fighters spawned, deaths as reported.
    EXPECT_EQ(server.CountLines({"event=room-created", "name=\"bots "}), 2);
    EXPECT_GE(server.CountLines({"event=login", "name=\"Bot 1\"", "guest=1"}), 1) << "bots play under bots' names";
    // No slack here, unlike the deaths: each spawn the server logged must also have been counted
    // by a bot.
    EXPECT_EQ(server.CountLines({"event=spawn"}), j["respawns"].get<int>());
    EXPECT_EQ(server.CountLines({"event=refused"}), 0) << "the bots broke no rule of the server";
    server.Stop();
}

TEST(LightBots, ReportFailureWhenNoServerAnswers) {
    // A free port with nothing behind it: the bots never log in, and the run says so.
    ServerProcess probe;
    // The server is started only to obtain a port number, which is read while it runs and is free
    // again after Stop.
    ASSERT_TRUE(probe.Start());
    const std::uint16_t port = probe.Port();
    probe.Stop();
    const BotsRun run = RunBots({"--light", "--report", "--server", "127.0.0.1:" + std::to_string(port), "--count",
                                 "2", "--seconds", "2"});
    // A failed run still prints its report, so the JSON can be checked along with the exit code.
    EXPECT_EQ(run.exitCode, 1) << run.out;
    const nlohmann::json j = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_TRUE(j.is_object()) << run.out;
    EXPECT_EQ(j["clients"], 0);
}

TEST(FullBots, JoinTheArenaFightAndLeave) {
    // Whole game clients: the session, the room, the arena scene, respawns through its screens.
    ServerProcess server;
    ASSERT_TRUE(server.Start());
    const BotsRun run = RunBots({"--report", "--server", "127.0.0.1:" + std::to_string(server.Port()), "--count",
                                 "2", "--rooms", "1", "--seconds", "8", "--seed", "5"});
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const nlohmann::json j = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_TRUE(j.is_object()) << run.out;
    EXPECT_EQ(j["mode"], "full");
    EXPECT_EQ(j["clients"], 2);
    EXPECT_EQ(j["rooms"], 1);
    EXPECT_EQ(j["errors"], 0);
    EXPECT_GE(j["respawns"].get<int>(), 2) << "both bots got a fighter through the arena's respawn";
    EXPECT_GT(j["statesSent"].get<int>(), 0) << "the fighters streamed their state";
    EXPECT_GE(server.CountLines({"event=spawn"}), 2);
    // Each bot enters the arena once, whereas spawns are only bounded from below, since a fighter
    // that dies may spawn again.
    EXPECT_EQ(server.CountLines({"event=arena-enter"}), 2);
    EXPECT_GE(server.CountLines({"event=login", "name=\"Bot 1\"", "guest=1"}), 1) << "bots play under bots' names";
    EXPECT_GE(server.CountLines({"event=login", "name=\"Bot 2\""}), 1);
    EXPECT_EQ(server.CountLines({"event=room-leave"}), 2) << "both left when the time was up";
    EXPECT_EQ(server.CountLines({"event=refused"}), 0);
    server.Stop();
}

TEST(FullBots, RefuseLoadsMeantForLightBots) {
    // Without --light these would be 65 whole game clients. The numbers are readable, so the
    // refusal comes as a failed run with status 1 and not as a usage error.
    const BotsRun run = RunBots({"--count", "65", "--seconds", "1"});
    EXPECT_EQ(run.exitCode, 1);
}

TEST(LightBots, RefusesBadArgumentsClearly) {
    const BotsRun run = RunBots({"--count", "many"});
    // Status 2 marks arguments that could not be understood, as opposed to 1 for a run that
    // failed.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(RunBots({"--version"}).exitCode, 0);
    const BotsRun help = RunBots({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--light"), std::string::npos);
}

}  // namespace
