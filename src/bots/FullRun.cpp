#include "bots/FullRun.hpp"

namespace arena::bots {

bool RunFullBots(const BotOptions&, const std::atomic<bool>&, BotReport&, std::string& error) {
    error = "full bot clients need the arena scene \"Multiplayer\", which this build does not have yet; use --light";
    return false;
}

}  // namespace arena::bots
