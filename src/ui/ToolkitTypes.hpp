#pragma once
// Callback types of the menu toolkit, and the toolkit's shared contracts: the notice and window
// interfaces and the input limits, declared with the account screens' seams so that every screen
// speaks to the same notice window.
#include <functional>
#include <string>

#include "ui/UiSeams.hpp"  // Action, CustomInputSettings, INotice, IWindow

namespace arena {

/// A callback taking an int (an entry index, a selection).
using IntAction = std::function<void(int)>;
/// A callback taking a bool (a switch state, a direction).
using BoolAction = std::function<void(bool)>;
/// A callback taking a string (entered text).
using StringAction = std::function<void(const std::string&)>;

/// Runs `action` when it is set.
inline void RunAction(const Action& action) {
    if (action) action();
}

}  // namespace arena
