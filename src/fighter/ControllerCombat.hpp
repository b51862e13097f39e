#pragma once
// Melee combos.
#include <optional>

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Math.hpp"
#include "platform/physics/LayerMask.hpp"
#include "techniques/IEasyUpdate.hpp"

namespace arena {

class PlayerInstance;

/// The result of a blow probe.
class RaycastData {
public:
    /// Something was hit.
    bool onHit = false;
    /// Zero when made with the empty constructor.
    engine::Vector2 atPosition;

    /// No hit at the origin.
    RaycastData() = default;
    /// A result at (x, y).
    RaycastData(bool hit, float x, float y) : onHit(hit), atPosition(x, y) {}

    /// Something was hit.
    bool OnHit() const { return onHit; }
    /// Where it was hit.
    engine::Vector2 AtPosition() const { return atPosition; }
};

/// A melee combo of the local fighter: blows "CO1", "CO2", "CO1", ... each with a window of
/// `comboTimeMax`; a press in the second half of a window queues the next blow. In the fighter's
/// per-frame list while a combo runs. The damage of a blow is applied on the victim's client.
class ControllerCombat : public engine::Component, public IEasyUpdate {
public:
    /// The fighter.
    arena::PlayerInstance* _instance = nullptr;
    /// The next blow is queued.
    bool sequence = false;
    /// Length of one blow's window, seconds.
    float comboTimeMax = 0.5f;
    /// Time left in the current blow's window.
    float comboTime = 0.5f;
    /// Layers the blow probe can hit.
    engine::LayerMask layer;
    /// Start of the blow probe (set by the template).
    engine::GameObject* raycastObject = nullptr;
    /// Result of the last blow probe (none when nothing was hit).
    std::optional<RaycastData> hitInfo;
    /// Selects the next blow's animation.
    int comboIndex = 1;

    /// Length of the blow probe.
    static constexpr float kProbeLength = 0.4f;

    /// The melee command: starts a combo, or queues the next blow late enough in the window.
    void DoCombat();
    /// First blow: combat speed, "CO1", probe, sound, per-frame list.
    void InitializeCombat();
    /// End of a window: the queued blow, or the end of the combo.
    void ComboSequence();
    /// Ends the combo: walking speed, "R" with a direction held, else "I".
    void ResetCombat();
    /// The fighter died: the combo ends without its queued blow or any animation.
    void OnDeath();
    /// Casts the blow probe in the facing direction.
    std::optional<RaycastData> GetHitInfo() const;
    /// A blow that found a melee target (the practice dummy) hurts it.
    void StrikeTarget();

    void EasyUpdate() override;
    void OnDestroy() override;
};

}  // namespace arena
