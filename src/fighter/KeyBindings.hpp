#pragma once
// The keys that drive the fighter: one per action, the defaults, and the stored choice of the
// player ("Key.<action>" in Prefs).
#include <array>
#include <string>
#include <string_view>

#include "platform/core/Input.hpp"

namespace arena {

/// What a key can be bound to.
enum class FighterAction { Left, Right, Jump, Attack, Block, Charge, Technique1, Technique2, Technique3, Count };
inline constexpr size_t kFighterActions = static_cast<size_t>(FighterAction::Count);

/// One key per fighter action.
struct KeyBindings {
    std::array<engine::KeyCode, kFighterActions> keys{};

    engine::KeyCode Key(FighterAction a) const { return keys[static_cast<size_t>(a)]; }
    /// The keys the game ships with: A / D, Space, P, S, O, Q E R.
    static KeyBindings Defaults();
    /// The action's English name as the settings screen shows it ("Move left", ...).
    static std::string_view ActionLabel(FighterAction a);
    /// The action's name in stored preferences ("Left", "Jump", ...).
    static std::string_view ActionKey(FighterAction a);

    /// Binds `key` to `action`; an action that had `key` before takes the action's old key, so no
    /// key drives two actions. Keys the game keeps for itself (Escape, Return, F11, ...) are refused.
    bool Bind(FighterAction action, engine::KeyCode key);
    /// True for a key that may be bound.
    static bool Bindable(engine::KeyCode key);

    /// The stored bindings (the defaults for anything missing, unknown or repeated).
    static KeyBindings Load();
    /// Stores every binding.
    void Save() const;

    /// The bindings in force on this thread's engine (read once from Prefs, then kept by Set).
    static const KeyBindings& Current();
    /// Replaces the bindings in force (and stores them).
    static void Set(const KeyBindings& bindings);
    /// Forgets the bindings in force, so the next Current() reads Prefs again.
    static void Reset();
};

}  // namespace arena
