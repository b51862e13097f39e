/*
 * Adds up the counters of a bot run and turns them into one line of JSON. Single delays come in
 * through AddRelay, whole tallies through Merge, and ToJson reads the result. The delay list is
 * capped, so the count and maximum kept beside it stay exact when samples are dropped.
 */
#include "bots/BotReport.hpp"

#include <algorithm>
#include <cmath>
#include <random>
#include <nlohmann/json.hpp>

namespace arena::bots {

void BotTally::Merge(const BotTally& o) {
    loggedIn += o.loggedIn;
    kills += o.kills;
    deaths += o.deaths;
    respawns += o.respawns;
    callsSent += o.callsSent;
    callsReceived += o.callsReceived;
    stateUpdates += o.stateUpdates;
    statesSent += o.statesSent;
    batchesReceived += o.batchesReceived;
    bytesUp += o.bytesUp;
    bytesDown += o.bytesDown;
    callBytesDown += o.callBytesDown;
    objectBytesDown += o.objectBytesDown;
    probeBytesDown += o.probeBytesDown;
    errors += o.errors;
    // Both counts are taken before the insert below, which would otherwise add the other side's
    // samples to mine. A tally with relaySeen at 0 counts as many delays as its list holds.
    const std::uint64_t mine = relaySeen ? relaySeen : relayMs.size();
    const std::uint64_t theirs = o.relaySeen ? o.relaySeen : o.relayMs.size();
    relayMs.insert(relayMs.end(), o.relayMs.begin(), o.relayMs.end());
    relaySeen = mine + theirs;
    relayMaxMs = std::max(relayMaxMs, o.relayMaxMs);
    for (double v : o.relayMs) relayMaxMs = std::max(relayMaxMs, v);
    if (relayMs.size() > kMaxRelaySamples) {
        // Keep a random subset; both sides are samples of bots under the same load.
        static thread_local std::mt19937_64 rng{0x5eed};
        std::shuffle(relayMs.begin(), relayMs.end(), rng);
        relayMs.resize(kMaxRelaySamples);
    }
}

void BotTally::AddRelay(double ms) {
    relayMaxMs = std::max(relayMaxMs, ms);
    ++relaySeen;
    if (relayMs.size() < kMaxRelaySamples) {
        relayMs.push_back(ms);
        return;
    }
    // Reservoir sampling: every delay seen so far has the same chance to be kept.
    static thread_local std::mt19937_64 rng{0x5eed};
    // relaySeen already includes this delay, so the 20000th draws a slot from 0 to 19999 and has a
    // 10000 in 20000 chance to replace a kept one.
    const std::uint64_t slot = std::uniform_int_distribution<std::uint64_t>(0, relaySeen - 1)(rng);
    if (slot < kMaxRelaySamples) relayMs[slot] = ms;
}

double Quantile(std::vector<double>& values, double q) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    // The position is rounded up to a real sample, without interpolation: for ten values q 0.5
    // gives 4.5 and so index 5, and q 0.99 gives 8.91 and so index 9, the largest.
    const double pos = std::clamp(q, 0.0, 1.0) * static_cast<double>(values.size() - 1);
    return values[static_cast<std::size_t>(std::ceil(pos))];
}

std::string BotReport::ToJson() const {
    auto perClientSecond = [&](std::uint64_t bytes) {
        // Without clients or time the rate is 0. Otherwise 120000 bytes, 4 clients and 60 seconds
        // give 500.0.
        if (clients <= 0 || seconds <= 0.0) return 0.0;
        return std::round(static_cast<double>(bytes) / clients / seconds * 10.0) / 10.0;
    };
    auto ms = [](double v) { return std::round(v * 1000.0) / 1000.0; };
    // Quantile sorts in place, so this const method hands it a copy.
    std::vector<double> relay = tally.relayMs;
    nlohmann::ordered_json j;
    j["clients"] = clients;
    j["rooms"] = rooms;
    j["kills"] = tally.kills;
    j["deaths"] = tally.deaths;
    j["respawns"] = tally.respawns;
    j["callsSent"] = tally.callsSent;
    j["callsReceived"] = tally.callsReceived;
    j["bytesUpPerClientPerSecond"] = perClientSecond(tally.bytesUp);
    j["bytesDownPerClientPerSecond"] = perClientSecond(tally.bytesDown);
    j["callBytesDownPerClientPerSecond"] = perClientSecond(tally.callBytesDown);
    j["objectBytesDownPerClientPerSecond"] = perClientSecond(tally.objectBytesDown);
    j["probeBytesDownPerClientPerSecond"] = perClientSecond(tally.probeBytesDown);
    j["errors"] = tally.errors;
    j["mode"] = mode;
    j["seconds"] = std::round(seconds * 100.0) / 100.0;
    j["stateUpdates"] = tally.stateUpdates;
    j["statesSent"] = tally.statesSent;
    j["batchesReceived"] = tally.batchesReceived;
    const std::uint64_t seen = tally.relaySeen ? tally.relaySeen : relay.size();
    // The capped sample may have lost the largest delay, so the recorded maximum is compared too.
    const double largest = std::max(tally.relayMaxMs, Quantile(relay, 1.0));
    j["callRelayMs"] = {{"samples", seen},
                        {"p50", ms(Quantile(relay, 0.5))},
                        {"p99", ms(Quantile(relay, 0.99))},
                        {"max", ms(largest)}};
    return j.dump();
}

}  // namespace arena::bots
