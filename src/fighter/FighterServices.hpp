#pragma once
// Null-safe access to the registries' services that the fighter's parts call.

namespace arena {

class MatchConfigurationUI;
class HUD;
class ArenaConfig;
class PlayerCamera;
class ControllerUpdate;

/// The services a fighter reaches through the registries; each is null when its registry or
/// service is missing (tests, menus), and callers then skip the call.
struct FighterServices {
    /// Plays effect sound `index` (0 landing, 1 and 2 blows, 3 jump) when there is a sound service.
    static void PlayEffect(int index);
    /// The arena's match HUD.
    static MatchConfigurationUI* MatchUI();
    /// The arena's older HUD.
    static arena::HUD* Hud();
    /// The arena's rules.
    static arena::ArenaConfig* Arena();
    /// The arena camera.
    static arena::PlayerCamera* Camera();
    /// The arena-wide per-frame list.
    static arena::ControllerUpdate* ArenaUpdate();
};

}  // namespace arena
