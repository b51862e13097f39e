#pragma once
// The support status: the state of the game's services as one JSON object.
#include "platform/json/Json.hpp"

namespace arena {

class StaticComponents;

/// Install key, fighter record, sound switch, balances by currency name and accepted missions.
engine::Json CollectStatus(const StaticComponents& registry);

}  // namespace arena
