#pragma once
// Runs full headless game clients driven by the bot brain.
#include <atomic>
#include <string>

#include "bots/BotOptions.hpp"
#include "bots/BotReport.hpp"

namespace arena::bots {

/// Runs options.count full clients for options.seconds (or until stop is set); false with a
/// reason when full clients cannot run here.
bool RunFullBots(const BotOptions& options, const std::atomic<bool>& stop, BotReport& report, std::string& error);

}  // namespace arena::bots
