#pragma once
// Callbacks handed to the long-lived session by scene components: they do nothing once the
// component is gone (a scene change destroys it while the session keeps the callback).
#include <functional>
#include <string>

#include "platform/core/Object.hpp"

namespace arena {

/// A callback that runs `fn(self)` only while `self` still exists.
template <class T, class F>
std::function<void()> IfAlive(T* self, F fn) {
    return [handle = engine::Handle<T>(self), fn = std::move(fn)]() {
        if (T* target = handle.get()) fn(*target);
    };
}

/// A text callback that runs `fn(self, text)` only while `self` still exists.
template <class T, class F>
std::function<void(const std::string&)> IfAliveText(T* self, F fn) {
    return [handle = engine::Handle<T>(self), fn = std::move(fn)](const std::string& text) {
        if (T* target = handle.get()) fn(*target, text);
    };
}

}  // namespace arena
