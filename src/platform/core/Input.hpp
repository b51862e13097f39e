#pragma once
// Keyboard and pointer state of one engine, fed by the window, by tests or by a bot brain.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.hpp"

namespace engine {

/// Keys the game reads.
enum class KeyCode : uint16_t {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab, LeftShift, RightShift, LeftControl, RightControl,
    LeftArrow, RightArrow, UpArrow, DownArrow, Delete, Home, End,
    F11, LeftAlt, RightAlt,
    Count
};

/// The key's name as written in scripts and settings ("A", "Space", "LeftArrow", ...).
std::string_view KeyName(KeyCode key);
/// The key with that name (case-insensitive), or KeyCode::None.
KeyCode KeyFromName(std::string_view name);

/// Per-engine input state: what is held, and what went down or up this frame.
class InputState {
public:
    /// Queues a key press; it shows as down from the next frame.
    void PressKey(KeyCode key) { queued_.push_back({key, true}); }
    /// Queues a key release; it shows as up from the next frame.
    void ReleaseKey(KeyCode key) { queued_.push_back({key, false}); }
    /// Queues typed text (for focused text inputs).
    void TypeText(std::string_view text) { queuedText_.append(text); }
    /// Applies the queued changes; called by the engine at the start of a frame.
    void BeginFrame();

    bool GetKey(KeyCode k) const { return held_[Index(k)]; }
    bool GetKeyDown(KeyCode k) const { return down_[Index(k)]; }
    bool GetKeyUp(KeyCode k) const { return up_[Index(k)]; }
    /// Text typed this frame.
    const std::string& inputString() const { return text_; }
    /// Releases every held key (on focus loss or scene change).
    void ReleaseAll();
    /// A focused text input takes the keyboard (true) or gives it back. While taken, and for the
    /// rest of the frame in which it is given back, the game's key queries (Input) see no key
    /// held or pressed; releases still pass, so nothing stays held down behind the text input.
    void SetTextCapture(bool on) {
        capture_ = on;
        if (on) capturedFrame_ = true;
    }
    /// The keyboard belongs to a text input this frame.
    bool textCaptured() const { return capturedFrame_; }

private:
    static size_t Index(KeyCode k) { return static_cast<size_t>(k) < kCount ? static_cast<size_t>(k) : 0; }
    static constexpr size_t kCount = static_cast<size_t>(KeyCode::Count);
    struct Change {
        KeyCode key;
        bool down;
    };
    std::array<bool, kCount> held_{}, down_{}, up_{};
    std::vector<Change> queued_;
    std::string queuedText_, text_;
    bool capture_ = false, capturedFrame_ = false;
};

/// Static access to the current engine's input, as the game reads it: keys typed into a focused
/// text input are not seen here (the text input reads InputState itself).
struct Input {
    static InputState& state();
    static bool GetKey(KeyCode k) { return !state().textCaptured() && state().GetKey(k); }
    static bool GetKeyDown(KeyCode k) { return !state().textCaptured() && state().GetKeyDown(k); }
    static bool GetKeyUp(KeyCode k) { return state().GetKeyUp(k); }
};

}  // namespace engine
