#pragma once
// The component that lets the bot brain play: every frame it reads the local fighter and its
// opponents into a snapshot, asks the brain, and presses and releases the arena's on-screen
// controls (GlobalInput) as a player's thumbs would.
#include <functional>
#include <vector>

#include "bots/BotBrain.hpp"
#include "fighter/FighterLayers.hpp"
#include "platform/core/Component.hpp"
#include "platform/physics/LayerMask.hpp"

namespace arena {
class GlobalInput;
class PlayerInstance;
class BasePlayerInstance;
}  // namespace arena

namespace arena::bots {

/// Plays the local fighter through the arena's controls with a BotBrain.
class BotDriver : public engine::Component {
public:
    /// The arena's on-screen controls (set when the arena is built).
    arena::GlobalInput* input = nullptr;
    /// Fills the list with the other fighters of the arena (the replicas); set by the arena.
    std::function<void(std::vector<arena::BasePlayerInstance*>&)> opponents;
    /// Layers that block walking (the map's ground and walls).
    engine::LayerMask obstacleLayers = engine::LayerMask::Of(arena::layers::kGround);
    /// How far ahead the obstacle probe looks.
    float obstacleProbe = 1.2f;
    /// Height above the fighter's position at which the obstacle probe runs.
    float obstacleProbeHeight = 0.3f;
    /// Radius around the fighter in which an enemy technique counts as about to hit.
    float techniqueAlarm = 2.5f;
    /// Shortest time between two presses of a direction (each one turns the fighter on every client).
    float directionInterval = 0.15f;
    /// The decisions.
    BotBrain brain;
    /// Called with each frame's snapshot and decision (diagnostics; may be empty).
    std::function<void(const BotSnapshot&, const BotCommands&)> trace;

    void Update() override;

    /// The snapshot of `self` among `others` (null self: not alive).
    static BotSnapshot Snapshot(const arena::PlayerInstance* self, const std::vector<arena::BasePlayerInstance*>& others,
                                const BotTuning& tuning);
    /// Presses and releases controls so that `self` carries out `commands`; `jumpHeld` is the jump
    /// button's state kept between frames.
    static void Apply(arena::GlobalInput& controls, const arena::PlayerInstance& self, const BotCommands& commands,
                      bool& jumpHeld);

private:
    bool jumpHeld_ = false;
    float sinceDirectionPress_ = 1e9f;
    std::vector<arena::BasePlayerInstance*> others_;
};

}  // namespace arena::bots
