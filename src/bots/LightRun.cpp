/*
 * Spreads a set of light bots over worker threads, runs them until the time is up or stop is set,
 * and adds up their counters. The bots are built before the workers start, and a worker starts,
 * steps and stops its own share, so no bot is touched by two threads at once. LightShared is what
 * the bots have in common across threads. The tallies are read after the workers have been joined.
 */
#include "bots/LightRun.hpp"

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "bots/LightBot.hpp"

namespace arena::bots {
namespace {
// Longer than the 3000 ms a bot allows itself for leaving, so a bot can give up by its own
// deadline first.
constexpr double kStopGraceMs = 4000.0;
}

BotReport RunLightBots(const BotOptions& options, const std::atomic<bool>& stop) {
    const int rooms = options.RoomCount();
    const int capacity = options.BotsPerRoom();
    LightShared shared(rooms);
    if (options.custom) shared.customBounds = LoadBotCustomisation(options);
    // A nonzero seed gives a bot the same random sequence in another run, whatever the number of
    // threads.
    std::mt19937_64 seeder(options.seed != 0 ? options.seed : std::random_device{}());

    std::vector<std::unique_ptr<LightBot>> bots;
    bots.reserve(static_cast<std::size_t>(options.count));
    // Fill the rooms in turn so each is as full as the others; the first bot of each creates it.
    std::vector<int> members(static_cast<std::size_t>(rooms), 0);
    for (int i = 0; i < options.count; ++i) {
        // Rooms fill in index order: with 4 bots per room, bots 0 to 3 get room 0 and bots 4 to 7
        // room 1.
        const int room = i / capacity;
        const bool leader = members[static_cast<std::size_t>(room)]++ == 0;
        bots.push_back(std::make_unique<LightBot>(i, room, leader, options, shared, seeder()));
    }

    const int threads = options.ThreadCount();
    const double startMs = SteadyMs();
    const double endMs = startMs + options.seconds * 1000.0;
    const double measureFromMs = startMs + options.warmup * 1000.0;
    std::atomic<double> stoppedAt{0.0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // t is copied because the loop goes on changing it; the rest is captured by reference,
        // which holds because the workers are joined below.
        workers.emplace_back([&, t] {
            std::vector<LightBot*> mine;
            // Deals the bots out by stride: with 3 threads, thread 1 takes bots 1, 4, 7 and so on.
            for (std::size_t i = static_cast<std::size_t>(t); i < bots.size(); i += static_cast<std::size_t>(threads))
                mine.push_back(bots[i].get());
            for (LightBot* b : mine) b->Start(SteadyMs(), measureFromMs);
            double now = SteadyMs();
            while (now < endMs && !stop.load()) {
                for (LightBot* b : mine) b->Step(now = SteadyMs());
                std::this_thread::sleep_for(std::chrono::microseconds(500));
                now = SteadyMs();
            }
            double expected = 0.0;
            // Succeeds only while the value is still 0, so the first worker to stop fixes the end
            // of the measured time.
            stoppedAt.compare_exchange_strong(expected, now);
            for (LightBot* b : mine) b->Stop(now);
            const double graceEnd = now + kStopGraceMs;
            bool open = true;
            while (open && SteadyMs() < graceEnd) {
                open = false;
                for (LightBot* b : mine) {
                    b->Step(SteadyMs());
                    open = open || !b->Finished();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    for (std::thread& w : workers) w.join();

    BotReport report;
    report.mode = "light";
    // Warm-up is excluded, and a run stopped during it reports 0 rather than a negative time.
    report.seconds = std::max(0.0, (stoppedAt.load() - measureFromMs) / 1000.0);
    std::set<int> roomsUsed;
    for (const auto& b : bots) {
        report.tally.Merge(b->Tally());
        if (b->EnteredArena()) roomsUsed.insert(b->Room());
    }
    report.clients = static_cast<int>(report.tally.loggedIn);
    report.rooms = static_cast<int>(roomsUsed.size());
    return report;
}

}  // namespace arena::bots
