#pragma once
// Per-player rate limits and misbehaviour strikes. Every refused input adds a weighted strike;
// strikes fade with time, and a player who gathers enough is dropped.
#include <cstdint>
#include <string_view>

#include "platform/net/RateLimit.hpp"

namespace arena::server {

/// Kinds of refused input, from the transport or from the game logic.
enum class Offence {
    Malformed,      ///< not a valid message at all
    Unexpected,     ///< a message or call at the wrong time
    UnknownView,    ///< addressed to a removed or never existing object (often a harmless race)
    NotVisible,     ///< addressed to an object never shown to the player
    NotOwner,       ///< acting on another player's object
    BadState,       ///< state that does not fit the object
    Flood,          ///< over a rate limit
    BadAck,         ///< acknowledgement of a batch never sent
    SlowConsumer,   ///< does not take what it is sent
    UnknownMethod,  ///< no such method on the object
    BadArguments,   ///< wrong arity, types or sizes
    BadRequest,     ///< well-formed but refused values (bad record, out-of-range numbers)
    NotAllowed,     ///< lacks the privilege for the call
};

/// English name of an offence, for the log.
std::string_view Describe(Offence o);
/// The strike an offence adds.
double StrikeWeight(Offence o);

/// Rate limits and strikes of one player.
class PlayerGuard {
public:
    /// Strikes at which a player is dropped.
    static constexpr double kDropAt = 10.0;
    /// Strikes that fade per second.
    static constexpr double kFadePerSecond = 0.2;

    /// True when another call fits the general call rate.
    bool AllowCall(std::int64_t nowMs) { return calls_.Take(nowMs); }
    /// True when another chat line fits the chat rate.
    bool AllowChat(std::int64_t nowMs) { return chat_.Take(nowMs); }
    /// True when another room request (lists, create, join, leave, respawn) fits its rate.
    bool AllowRoomRequest(std::int64_t nowMs) { return rooms_.Take(nowMs); }
    /// True when another item use fits its rate.
    bool AllowItem(std::int64_t nowMs) { return items_.Take(nowMs); }
    /// A technique cast: a cast takes at least a tenth of a second before the next may start.
    bool AllowCast(std::int64_t nowMs) { return casts_.Take(nowMs); }
    /// Adds the strike of an offence; true when the player has to be dropped now.
    bool Strike(Offence o, std::int64_t nowMs);
    /// Current strikes.
    double Strikes(std::int64_t nowMs);
    /// True when a refusal may be logged (a few lines per ten seconds per player).
    bool MayLog(std::int64_t nowMs) { return logLines_.Take(nowMs); }

private:
    engine::net::TokenBucket calls_{40.0, 80.0};
    engine::net::TokenBucket chat_{1.0, 4.0};
    engine::net::TokenBucket rooms_{4.0, 10.0};
    engine::net::TokenBucket items_{2.0, 5.0};
    engine::net::TokenBucket casts_{10.0, 12.0};
    engine::net::TokenBucket logLines_{1.0, 10.0};
    double strikes_ = 0.0;
    std::int64_t strikesAtMs_ = 0;
};

}  // namespace arena::server
