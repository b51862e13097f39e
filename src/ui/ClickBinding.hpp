#pragma once
// Connecting a button's clicks to a component that may be destroyed before the button is.
#include "platform/core/Object.hpp"
#include "platform/ui/Button.hpp"

namespace arena {

/// Makes clicks on `button` (nothing when it is null) run `call(*owner)` while `owner` lives.
template <class T, class Call>
void ForwardClicks(engine::Button* button, T* owner, Call call) {
    if (!button) return;
    engine::Handle<T> self(owner);
    button->onClick.AddListener([self, call] {
        if (self) call(*self);
    });
}

}  // namespace arena
