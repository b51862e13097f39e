#pragma once
// The arena's pause dialog: offers to leave the match and holds back the defeat screen while open.
#include <functional>

#include "platform/core/Component.hpp"

namespace arena {

class IArenaNotice;

/// The pause dialog (`ArenaComponents.pauseArena`). The game keeps running while it is open.
class PauseArena : public engine::Component {
public:
    /// The notice window used as the dialog (set by the scene).
    IArenaNotice* _notice = nullptr;
    /// Runs once when the dialog closes, then is cleared.
    std::function<void()> closeEvent;
    /// The dialog is open.
    bool pause = false;

    bool Pause() const { return pause; }
    /// Opens the dialog (pause button; Escape while neither this dialog nor the defeat screen is
    /// shown); nothing when it is already open.
    void PauseGame();
    /// Closes the dialog; then runs the close event once.
    void DesPauseGame();
    /// Leaves the match: saves the ranking score when signed in, resets the kill money multiplier.
    void LeaveRoom();
    /// Sets the action run once when the dialog closes next.
    void ConfigureCloseEvent(std::function<void()> callback) { closeEvent = std::move(callback); }

    void Update() override;
};

}  // namespace arena
