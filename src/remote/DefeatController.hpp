#pragma once
// The player's own defeat: the defeat screen, the wait with an advertisement, respawn or leave.
#include "platform/core/Component.hpp"
#include "platform/core/Task.hpp"

namespace arena {

class IArenaNotice;

/// The defeat screen (`ArenaComponents.defeatController`). It opens when the server confirms the
/// player's defeat (deferred while the pause dialog is open), shows its buttons after a second and
/// an interstitial (none while the arena chat is open), and respawns or leaves.
class DefeatController : public engine::Component {
public:
    /// The notice window used as the defeat screen (set by the scene).
    IArenaNotice* _notice = nullptr;
    /// The defeat screen is up (the Escape key does not open the pause dialog meanwhile).
    bool isDefeatShow = false;
    /// Seconds between the opening of the screen and the advertisement (authored).
    float advertisementDelay = 1.0f;

    bool IsDefeatShow() const { return isDefeatShow; }
    /// "SetRespawEnabled": starts the defeat screen.
    void OnPlayerDefeated();
    /// The confirm button: closes the screen and asks the room object for a new fighter.
    void Respaw();
    /// The close button: leaves the match.
    void LeaveRoom();

private:
    void OpenDefeatScreen();
    engine::Task ButtonsDelay();
    void ShowButtons();
};

}  // namespace arena
