#pragma once
// The practice arena's HUD: the fighter's panel with its bars and transformation button, and the
// on-screen fighter controls, over the practice arena's own match parts.
#include <functional>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace arena {

class PracticeArena;

/// Builds the HUD canvas of `arena` (the practice window and the "Practice" scene show it) and
/// returns its root; it goes with the arena. Escape opens its pause dialog, whose Leave runs `leave`.
engine::GameObject* BuildPracticeHud(engine::Engine& engine, PracticeArena& arena, std::function<void()> leave);

}  // namespace arena
