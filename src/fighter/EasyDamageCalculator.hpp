#pragma once
// The damage formula for technique hits and melee contact.
#include "catalogue/TechniqueData.hpp"

namespace arena {

/// Damage as a fraction of life, from the attacker's power and the defender's defence.
class EasyDamageCalculator {
public:
    /// The last ratio attacker power / defender defence computed (per engine thread).
    static inline thread_local float damageReference = 0.0f;

    /// One technique hit: ratio / 15 for `SmallBall` (/ 30 blocking), ratio / 5 otherwise (/ 10 blocking).
    static float CalculeTechniqueDamage(TechniqueDamageType type, float opponentDamage, float playerDefense,
                                        bool onDefense);
    /// Melee contact, per second: ratio / 10 (/ 20 blocking).
    static float CalculeMeleeDamage(float opponentDamage, float playerDefense, bool onDefense);
};

}  // namespace arena
