/*
 * Keeps one key per fighter action and gives the rest of the game the set in force. Current fills
 * a per-thread cache from the preferences on first use, and Set replaces that cache and writes it
 * through. Load starts from the defaults and passes each stored key through Bind, so the swap rule
 * that keeps keys distinct also holds for stored data.
 */
#include "fighter/KeyBindings.hpp"

#include <optional>

#include "platform/core/Log.hpp"
#include "platform/prefs/Prefs.hpp"

namespace arena {
namespace {

using engine::KeyCode;

constexpr std::string_view kLabels[] = {"Move left",  "Move right",  "Jump",        "Attack",     "Block",
                                        "Charge",     "Technique 1", "Technique 2", "Technique 3"};
// Indexed by FighterAction, so the order must follow the enum. These strings form the preference
// names: renaming one makes choices stored under the old name unreachable.
constexpr std::string_view kKeys[] = {"Left",   "Right",      "Jump",       "Attack",    "Block",
                                      "Charge", "Technique1", "Technique2", "Technique3"};
static_assert(std::size(kLabels) == kFighterActions && std::size(kKeys) == kFighterActions);

std::string PrefKey(FighterAction a) { return "Key." + std::string(KeyBindings::ActionKey(a)); }

// Empty until the first Current call on this thread and again after Reset.
thread_local std::optional<KeyBindings> current;

}  // namespace

KeyBindings KeyBindings::Defaults() {
    KeyBindings b;
    b.keys = {KeyCode::A, KeyCode::D, KeyCode::Space, KeyCode::P, KeyCode::S,
              KeyCode::O, KeyCode::Q, KeyCode::E,     KeyCode::R};
    return b;
}

std::string_view KeyBindings::ActionLabel(FighterAction a) {
    const size_t i = static_cast<size_t>(a);
    return i < kFighterActions ? kLabels[i] : "";
}

std::string_view KeyBindings::ActionKey(FighterAction a) {
    const size_t i = static_cast<size_t>(a);
    return i < kFighterActions ? kKeys[i] : "";
}

bool KeyBindings::Bindable(KeyCode key) {
    switch (key) {
        case KeyCode::None:
        case KeyCode::Count:
        case KeyCode::Escape:
        case KeyCode::Return:
        case KeyCode::Backspace:
        case KeyCode::Tab:
        case KeyCode::F11:
        case KeyCode::LeftAlt:
        case KeyCode::RightAlt:
            return false;
        default:
            return static_cast<size_t>(key) < static_cast<size_t>(KeyCode::Count);
    }
}

bool KeyBindings::Bind(FighterAction action, KeyCode key) {
    const size_t i = static_cast<size_t>(action);
    if (i >= kFighterActions || !Bindable(key)) return false;
    // With the defaults, binding Jump to P gives Attack the old Space before Jump gets P.
    // Rebinding an action to its own key changes nothing.
    for (KeyCode& k : keys)
        if (k == key) k = keys[i];  // the other action takes this one's old key
    keys[i] = key;
    return true;
}

KeyBindings KeyBindings::Load() {
    KeyBindings b = Defaults();
    for (size_t i = 0; i < kFighterActions; ++i) {
        const auto action = static_cast<FighterAction>(i);
        const std::string stored = engine::Prefs::GetString(PrefKey(action), "");
        if (stored.empty()) continue;
        const KeyCode key = engine::KeyFromName(stored);
        if (!Bindable(key)) {
            engine::Debug::LogWarning("stored key \"" + stored + "\" for " + std::string(ActionKey(action)) +
                                      " is not a key that can be bound; the default stays");
            continue;
        }
        // Later actions win a repeated key: if Left and Right are both stored as D, Left ends on A
        // and Right on D.
        b.Bind(action, key);
    }
    return b;
}

void KeyBindings::Save() const {
    for (size_t i = 0; i < kFighterActions; ++i)
        engine::Prefs::SetString(PrefKey(static_cast<FighterAction>(i)), std::string(engine::KeyName(keys[i])));
}

const KeyBindings& KeyBindings::Current() {
    if (!current) current = Load();
    return *current;
}

void KeyBindings::Set(const KeyBindings& bindings) {
    current = bindings;
    bindings.Save();
}

// Stored preferences stay untouched, but references obtained from Current become invalid.
void KeyBindings::Reset() { current.reset(); }

}  // namespace arena
