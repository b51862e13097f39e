#pragma once
// What online play asks of the arena scene's match components.
#include <string>

namespace arena {

struct RoomProps;

/// The arena's match side as the session and the room object call it. The arena scene registers
/// one implementation in `current` while it is loaded (ArenaConfig with the defeat controllers,
/// or an adapter over them); without one these steps are skipped.
class IArenaMatch {
public:
    virtual ~IArenaMatch() = default;
    /// The arena scene has loaded: build the match from the room record (map, rules, flight, team
    /// display, player label). The session sends "JoinPlayerToGroup" right after.
    virtual void Configure(const RoomProps& room) = 0;
    /// The player joined the room's group: both team scores.
    virtual void UpdateTeamScore(int team1, int team2) = 0;
    /// The respawn button may be pressed ("Tap to respaw..").
    virtual void PlayerReadyToPlay() = 0;
    /// A fighter of `team` was defeated: the opposite side scores.
    virtual void SetTeamPoint(const std::string& team) = 0;
    /// The server confirmed the player's own defeat: open the defeat screen.
    virtual void OnPlayerDefeated() = 0;
    /// This player made a kill: pay and show it.
    virtual void OnDefeatPlayer() = 0;
    /// The server gave this player the arena pick-up of `kind`: apply its effect.
    virtual void TakeGadget(int /*kind*/) {}

    /// The implementation of the loaded arena scene on this engine's thread, or null.
    static inline thread_local IArenaMatch* current = nullptr;
};

}  // namespace arena
