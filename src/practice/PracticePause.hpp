#pragma once
// The practice arena's pause dialog: Escape opens it, as in a match; Resume closes it and Leave
// runs the way out its owner gave (back to the menu, or the end of the practice window).
#include <functional>

#include "platform/core/Component.hpp"

namespace arena {

class IArenaNotice;

/// The pause dialog of the practice arena. Practice keeps running while it is open.
class PracticePause : public engine::Component {
public:
    /// The notice window used as the dialog (set by the HUD that builds it).
    IArenaNotice* notice = nullptr;
    /// What Leave does.
    std::function<void()> leave;

    bool IsOpen() const { return open_; }
    /// Opens the dialog; nothing when it is already open.
    void Open();
    /// Closes the dialog.
    void Resume();

    void Update() override;

private:
    bool open_ = false;
};

}  // namespace arena
