// arena-bots: many computer-controlled clients against one game server, for practice rooms,
// load and soak runs.
#include <cstdio>
#include <string>
#include <vector>

#include "bots/BotOptions.hpp"
#include "bots/BotReport.hpp"
#include "bots/DirectoryPick.hpp"
#include "bots/FullRun.hpp"
#include "bots/LightRun.hpp"
#include "platform/process/StopSignals.hpp"

// Returns 2 for a bad command line, 1 when no run was possible or the run fell short, and 0
// otherwise.
int main(int argc, char** argv) {
    using namespace arena::bots;
    const BotCommandLine cl = ParseBotCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!cl.error.empty()) {
        std::fprintf(stderr, "arena-bots: %s\n(try --help)\n", cl.error.c_str());
        return 2;
    }
    if (cl.help) {
        std::fputs(BotHelpText().c_str(), stdout);
        return 0;
    }
    if (cl.version) {
        std::fputs(BotVersionText().c_str(), stdout);
        return 0;
    }
    BotOptions o = cl.options;
    std::string error;
    // With a directory given, the server picked from it replaces the host and port from the
    // command line.
    if (!o.directory.empty()) {
        PickedServer picked;
        if (!PickFastestServer(o.directory, picked, error)) {
            std::fprintf(stderr, "arena-bots: %s\n", error.c_str());
            return 1;
        }
        // Written to stderr, as the errors are, so that stdout carries just the result and a JSON
        // report can be piped on.
        std::fprintf(stderr, "arena-bots: playing on \"%s\" at %s:%u, the fastest of %d listed (%d ms)\n",
                     picked.name.c_str(), picked.host.c_str(), static_cast<unsigned>(picked.port), picked.listed,
                     picked.pingMs);
        o.host = picked.host;
        o.port = picked.port;
    }
    // Installed before the run, so a stop signal ends it through the flag and the results so far
    // are still printed.
    engine::InstallStopSignals();
    BotReport report;
    // A light run returns no failure of its own; its bots' failures show in the error tally, which
    // decides the exit code below.
    if (o.light) {
        report = RunLightBots(o, engine::StopFlag());
    } else if (!RunFullBots(o, engine::StopFlag(), report, error)) {
        std::fprintf(stderr, "arena-bots: %s\n", error.c_str());
        return 1;
    }
    if (o.report) {
        std::printf("%s\n", report.ToJson().c_str());
    } else {
        // The casts match %llu whatever integer type the counters have on the platform.
        std::printf("arena-bots: %d of %d clients in %d rooms for %.1f s: %llu kills, %llu deaths, %llu respawns, "
                    "%llu errors\n",
                    report.clients, o.count, report.rooms, report.seconds,
                    static_cast<unsigned long long>(report.tally.kills),
                    static_cast<unsigned long long>(report.tally.deaths),
                    static_cast<unsigned long long>(report.tally.respawns),
                    static_cast<unsigned long long>(report.tally.errors));
    }
    std::fflush(stdout);
    // The condition groups as (no errors and full count) ? 0 : 1, so 19 of 20 clients logged in
    // gives 1 even without an error.
    return report.tally.errors == 0 && report.clients == o.count ? 0 : 1;
}
