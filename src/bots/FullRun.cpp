/*
 * Runs up to 64 complete clients in one process, one thread per client, and reduces their counters
 * to a single report. The calling thread prepares a scratch folder and the bots, starts the
 * workers and waits for them. Each worker starts, steps, stops and destroys its own bot, leaving
 * one tally from the start of measuring and one from the end. After the joins the calling thread
 * subtracts the first from the second for the traffic counters and merges the results, so the
 * tally slots need no lock.
 */
#include "bots/FullRun.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include "bots/FullBot.hpp"

namespace arena::bots {
namespace {
constexpr int kMaxFullBots = 64;
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr double kStopGraceMs = 4000.0;
}  // namespace

bool RunFullBots(const BotOptions& options, const std::atomic<bool>& stop, BotReport& report, std::string& error) {
    if (options.count > kMaxFullBots) {
        error = "full bot clients run one per thread, at most " + std::to_string(kMaxFullBots) +
                "; use --light for larger loads";
        return false;
    }
    std::error_code ec;
    // The process id in the name keeps runs of several processes apart, and each bot gets its own
    // subfolder below.
    const std::filesystem::path base =
        std::filesystem::temp_directory_path(ec) / ("arena-bots-" + std::to_string(getpid()));
    std::filesystem::create_directories(base, ec);
    if (ec) {
        error = "cannot create the bots' data folder " + base.string() + ": " + ec.message();
        return false;
    }
    const int rooms = options.RoomCount();
    const int capacity = options.BotsPerRoom();
    LightShared shared(rooms);
    // A nonzero seed gives the bots the same seeds on every run, while 0 draws a fresh one.
    std::mt19937_64 seeder(options.seed != 0 ? options.seed : std::random_device{}());
    std::vector<std::unique_ptr<FullBot>> bots;
    for (int i = 0; i < options.count; ++i) {
        // Consecutive bots fill a room and the first of them leads it: with a capacity of 4, bot 4
        // leads room 1 and bot 5 follows it.
        const int room = i / capacity;
        bots.push_back(std::make_unique<FullBot>(i, room, i % capacity == 0, options, shared,
                                                 base / ("bot" + std::to_string(i)), seeder()));
    }

    const double startMs = SteadyMs();
    const double endMs = startMs + options.seconds * 1000.0;
    const double measureFromMs = startMs + options.warmup * 1000.0;
    std::vector<BotTally> atMeasure(bots.size()), atEnd(bots.size());
    // Elements are char because neighbouring vector<bool> entries share storage, and the workers
    // write theirs concurrently.
    std::vector<char> entered(bots.size(), 0);
    std::atomic<double> stoppedAt{0.0};
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < bots.size(); ++i) {
        workers.emplace_back([&, i] {
            FullBot& b = *bots[i];
            b.Start(SteadyMs());
            bool measured = false;
            double now = SteadyMs();
            while (now < endMs && !stop.load() && !b.Finished()) {
                b.Step(now);
                if (!measured && now >= measureFromMs) {
                    measured = true;
                    atMeasure[i] = b.Tally();
                }
                const double next = now + kFrameMs;
                // An overrun frame sleeps zero and the next one counts from the new time, so lost
                // frames are not replayed in a burst.
                std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(std::max(0.0, next - SteadyMs())));
                now = SteadyMs();
            }
            // A bot that ended before measuring began uses its final tally as baseline, so its
            // traffic difference is zero.
            if (!measured) atMeasure[i] = b.Tally();
            // The run lasts until its last bot stops (one that failed early does not end it).
            for (double seen = stoppedAt.load(); seen < now && !stoppedAt.compare_exchange_weak(seen, now);) {
            }
            // Taken before Stop, so the traffic of leaving is not counted.
            atEnd[i] = b.Tally();
            entered[i] = b.EnteredArena() ? 1 : 0;
            b.Stop(now);
            const double graceEnd = now + kStopGraceMs;
            while (!b.Finished() && SteadyMs() < graceEnd) {
                b.Step(SteadyMs());
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            bots[i].reset();  // the client goes down on its own thread
        });
    }
    for (std::thread& w : workers) w.join();

    report.mode = "full";
    // The window opens when the warm-up ends: 30 seconds with a warm-up of 5 report about 25. A
    // run stopped during warm-up is clamped to 0.
    report.seconds = std::max(0.0, (stoppedAt.load() - std::max(startMs, measureFromMs)) / 1000.0);
    std::set<int> roomsUsed;
    for (std::size_t i = 0; i < atEnd.size(); ++i) {
        BotTally t = atEnd[i];
        // Traffic over the measured window only.
        t.bytesUp -= std::min(t.bytesUp, atMeasure[i].bytesUp);
        // Capping the subtrahend keeps a counter from going below zero. Counters not listed here,
        // such as kills and errors, cover the whole run.
        t.bytesDown -= std::min(t.bytesDown, atMeasure[i].bytesDown);
        t.statesSent -= std::min(t.statesSent, atMeasure[i].statesSent);
        t.stateUpdates -= std::min(t.stateUpdates, atMeasure[i].stateUpdates);
        t.batchesReceived -= std::min(t.batchesReceived, atMeasure[i].batchesReceived);
        report.tally.Merge(t);
        if (entered[i]) roomsUsed.insert(static_cast<int>(i) / capacity);
    }
    report.clients = static_cast<int>(report.tally.loggedIn);
    report.rooms = static_cast<int>(roomsUsed.size());
    std::filesystem::remove_all(base, ec);
    return true;
}

}  // namespace arena::bots
