#pragma once
// Runs a whole set of protocol-level bots on a few threads for the run time, then stops them.
#include <atomic>

#include "bots/BotOptions.hpp"
#include "bots/BotReport.hpp"

namespace arena::bots {

/// Runs options.count light bots against the server for options.seconds (or until stop is
/// set), then lets them leave, and returns what they counted.
BotReport RunLightBots(const BotOptions& options, const std::atomic<bool>& stop);

}  // namespace arena::bots
