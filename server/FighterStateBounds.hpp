#pragma once
// What a fighter's state (position, velocity, animation code, life) may carry before the server
// keeps and relays it. The server cannot replay the fight, so the bounds are wide: they leave every
// place and speed the rules can produce alone (knock-backs, flight, falls into a kill zone) and
// only stop values no fight produces from reaching the other clients.
#include <string>

#include "GameRules.hpp"
#include "platform/net/StateLayout.hpp"

namespace arena::server {

/// The bounds of a fighter's state.
struct FighterStateLimits {
    static constexpr double kSideMargin = 30.0;    ///< beyond the map's area, left and right
    static constexpr double kBelowMargin = 30.0;   ///< below its lowest authored point
    static constexpr double kAboveMargin = 1000.0; ///< above its highest one (flight may go on and on)
    static constexpr double kMaxSpeed = 100.0;     ///< per velocity component, world units per second
    static constexpr std::size_t kMaxAnimationBytes = 16;  ///< longest animation code
    /// Area used when the map's data has none: any place within this distance of the origin.
    static constexpr double kNoAreaReach = 1000.0;
};

/// What bounding a fighter's state did.
enum class StateBound {
    Kept,     ///< every value was within its bounds
    Bounded,  ///< some values were brought to their bounds (the state goes on with them)
    Refused,  ///< the state carries a value that no client writes; it is dropped
};

/// Bounds the slots of a fighter's state (layout "vvsf": position x y z, velocity x y z in 1/100
/// units, animation code, life from 0 to 1) in place for the room's map area (null: none known).
/// what says which values were bounded, or why the state is refused.
StateBound BoundFighterState(engine::net::Slots& slots, const GameRules::MapArea* area, std::string& what);

}  // namespace arena::server
