#pragma once
// Bindings that belong to a scene's views rather than to a game component (for example the
// interactable flag of a button that only works while connected).
#include <deque>

#include "platform/core/Component.hpp"
#include "ui/UiSeams.hpp"

namespace arena {

/// Holds bindings for as long as its scene lives; their addresses never change.
class SceneBindings : public engine::Component {
public:
    /// A new flag binding with this first value.
    FlagBinding& NewFlag(bool value) { return flags_.emplace_back(value); }
    /// A new text binding.
    TextBinding& NewText() { return texts_.emplace_back(); }

private:
    std::deque<FlagBinding> flags_;
    std::deque<TextBinding> texts_;
};

}  // namespace arena
