/*
 * Held, down and up states change only when BeginFrame applies the queued changes in order, so key
 * state is steady within a frame. ReleaseAll also just queues releases, which show at the next
 * BeginFrame. Names and keys convert through one table indexed by KeyCode.
 */
#include "platform/core/Input.hpp"

#include <cctype>

namespace engine {
namespace {
// Order must match KeyCode, whose value is the index; the assert below catches only a wrong count.
constexpr std::string_view kNames[] = {
    "None", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T",
    "U", "V", "W", "X", "Y", "Z", "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6",
    "Alpha7", "Alpha8", "Alpha9", "Space", "Return", "Escape", "Backspace", "Tab", "LeftShift", "RightShift",
    "LeftControl", "RightControl", "LeftArrow", "RightArrow", "UpArrow", "DownArrow", "Delete", "Home", "End",
    "F11", "LeftAlt", "RightAlt"};
static_assert(std::size(kNames) == static_cast<size_t>(KeyCode::Count));

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

std::string_view KeyName(KeyCode key) {
    size_t i = static_cast<size_t>(key);
    return i < std::size(kNames) ? kNames[i] : "None";
}

KeyCode KeyFromName(std::string_view name) {
    for (size_t i = 1; i < std::size(kNames); ++i)
        if (EqualsIgnoreCase(kNames[i], name)) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

void InputState::BeginFrame() {
    down_.fill(false);
    up_.fill(false);
    for (const Change& c : queued_) {
        size_t i = Index(c.key);
        if (i == 0) continue;
        // Repeated presses of a held key give no new down edge. A press and release queued
        // together set both down and up, leaving held false.
        if (c.down && !held_[i]) {
            held_[i] = true;
            down_[i] = true;
        } else if (!c.down && held_[i]) {
            held_[i] = false;
            up_[i] = true;
        }
    }
    queued_.clear();
    // Capture given back mid-frame stays in force until this point.
    capturedFrame_ = capture_;
    text_.swap(queuedText_);
    queuedText_.clear();
}

void InputState::ReleaseAll() {
    for (size_t i = 0; i < kCount; ++i)
        if (held_[i]) queued_.push_back({static_cast<KeyCode>(i), false});
}

}  // namespace engine
