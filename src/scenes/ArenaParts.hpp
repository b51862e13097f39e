#pragma once
// The views of the arena scene "Multiplayer": the controls that show the match objects' bindings
// and call their handlers.
#include <string>

#include "ui/ToolkitTheme.hpp"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace arena {

struct ArenaMatchParts;
struct ArenaMatchData;
class ArenaComponents;
class ArenaNotice;
class FrameHook;
class GlobalInput;
class HUD;
class MatchConfigurationUI;

/// What the arena's views are built on.
struct ArenaViewContext {
    ArenaComponents* registry = nullptr;
    const ArenaMatchParts* parts = nullptr;
    const ArenaMatchData* data = nullptr;
    FrameHook* hooks = nullptr;
    ToolkitTheme theme;
};

/// What the fighter's own controls are built on (the match HUD and the practice HUD alike).
struct FighterHudContext {
    HUD* hud = nullptr;
    MatchConfigurationUI* matchUI = nullptr;
    GlobalInput* input = nullptr;
    FrameHook* hooks = nullptr;
    ToolkitTheme theme;
};

/// The fighter's panel in the top left corner: name, health, energy and soul bars, and the
/// transformation button with the icon of the way it would go.
void BuildFighterPanelView(engine::Transform* parent, const FighterHudContext& c);
/// The on-screen fighter controls: move, jump, melee, block, charge and the three techniques.
void BuildFighterControlsView(engine::Transform* parent, const FighterHudContext& c);

/// Start and respawn screen (screen 0): the room's name, the respawn button, a leave button.
void BuildStartScreenView(engine::Transform* screen, const ArenaViewContext& c);
/// Game HUD (screen 1): name, bars, transformation and pause buttons, team scores, item bar and
/// the on-screen fighter controls.
void BuildGameHudView(engine::Transform* hud, engine::Transform* teamScores, const ArenaViewContext& c);
/// The kill banner over the match objects' banner state.
void BuildKillBannerView(engine::Transform* banner, const ArenaViewContext& c);
/// The arena chat and the match log, with the chat's input and send button.
void BuildArenaChatView(engine::Transform* parent, const ArenaViewContext& c);
/// A button's label: its text and the scene's translatable label that replaces it (may be empty).
struct ViewLabel {
    std::string text;
    std::string ref;
};
/// Which of a notice's two buttons is the safe one (drawn in the confirming colour).
enum class SafeButton { Confirm, Close };
/// A dialog over an arena notice: title, text and the close and confirm buttons, shown while the
/// notice is open. The safe button is green and the other red (the pause's Resume is its close
/// button, the defeat's Respawn its confirm button).
void BuildArenaNoticeView(engine::Transform* parent, ArenaNotice& notice, const ViewLabel& close,
                          const ViewLabel& confirm, const ArenaViewContext& c, SafeButton safe = SafeButton::Confirm);

}  // namespace arena
