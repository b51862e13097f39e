#pragma once
// The arena scene's match side as online play calls it.
#include "network/IArenaMatch.hpp"
#include "platform/core/Component.hpp"

namespace arena {

/// Registers the loaded arena's match components as IArenaMatch::current while it lives and hands
/// the session's and room object's steps to them (through the arena registry).
class ArenaMatch : public engine::Component, public IArenaMatch {
public:
    void Configure(const RoomProps& room) override;
    void UpdateTeamScore(int team1, int team2) override;
    void PlayerReadyToPlay() override;
    void SetTeamPoint(const std::string& team) override;
    void OnPlayerDefeated() override;
    void OnDefeatPlayer() override;
    /// Applies a picked-up gadget: 0 life + 0.3, 1 one form up, 2 energy + 5 for the local fighter,
    /// 3 the kill money multiplier becomes 2; any other id does nothing.
    void TakeGadget(int kind) override;

    void Awake() override { current = this; }
    void OnDestroy() override {
        if (current == this) current = nullptr;
    }
};

}  // namespace arena
