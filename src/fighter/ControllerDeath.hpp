#pragma once
// The local fighter's death sequence and its report to the game server.
#include "platform/core/Component.hpp"

namespace arena {

class PlayerInstance;

/// Runs the local fighter's death: stops it, plays "D", resets the HUD, counts the defeat, moves it
/// to the dead layer, and reports "Death" with the killer's network id one second later.
class ControllerDeath : public engine::Component {
public:
    /// The local fighter.
    arena::PlayerInstance* _instance = nullptr;

    /// Seconds after the fatal blow at which the state synchronisation is removed.
    static constexpr float kStateSyncRemoval = 0.4f;
    /// Seconds after the fatal blow at which "Death" is sent.
    static constexpr float kDeathReport = 1.0f;

    /// The whole death sequence, credited to `opponentId` (ignored when already dead).
    void ExternalDeath(int opponentId);
    /// The local effects of dying.
    void OnDeath();
    /// Starts the timed report of the death.
    void DeathOnNetwork(int opponentId);

private:
    engine::Task Delay(int opponentId);
};

}  // namespace arena
