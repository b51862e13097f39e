#pragma once
// The practice arena's training dummy: a standing replica that takes the local fighter's hits.
#include <functional>
#include <utility>
#include <vector>

#include "fighter/IMeleeTarget.hpp"
#include "platform/core/Component.hpp"

namespace engine {
class Collider2D;
}

namespace arena {

class BasePlayerInstance;

/// On the training dummy (a replica fighter that nobody owns). In online play a replica's owner
/// applies the hits its fighter takes; the dummy has no owner, so this component plays that part:
/// a technique of the local fighter ("PlayerTechnique") that starts touching it lowers its life by
/// the damage formula (the caster's carried power against the dummy's defence), and so does a melee
/// blow of the local fighter. When its life runs out it shows the death ("D": aura off, dead
/// layer) and tells `onDefeated` once.
class PracticeDummy : public engine::Component, public IMeleeTarget {
public:
    /// The dummy's root (set when it is built).
    arena::BasePlayerInstance* _instance = nullptr;
    /// Told once, when the dummy's life reaches 0.
    std::function<void()> onDefeated;
    /// Technique hits taken.
    int hits = 0;
    /// Melee blows taken.
    int blows = 0;
    /// True once the life ran out.
    bool defeated = false;

    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;
    /// A melee blow of the local fighter: the melee damage formula against the dummy's defence.
    void OnMeleeBlow(float attackerPower, int attackerNetworkId) override;

private:
    void TakeHit(engine::Collider2D& other);
    void Hurt(float damage, int attackerNetworkId);
    // Colliders touching the dummy and how many of its shapes each touches (a hit counts once).
    std::vector<std::pair<const engine::Collider2D*, int>> touching_;
};

}  // namespace arena
