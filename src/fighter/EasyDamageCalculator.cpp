/*
 * Divides the attacker's power by the defender's defence, keeps that ratio in damageReference, and
 * scales it down by a divisor that blocking doubles.
 */
#include "fighter/EasyDamageCalculator.hpp"

namespace arena {

float EasyDamageCalculator::CalculeTechniqueDamage(TechniqueDamageType type, float opponentDamage, float playerDefense,
                                                   bool onDefense) {
    damageReference = opponentDamage / playerDefense;
    const float divisor = type == TechniqueDamageType::SmallBall ? 15.0f : 5.0f;
    // Power 30 against defence 10 gives ratio 3: a SmallBall deals 0.2, or 0.1 when blocked.
    return damageReference / (onDefense ? divisor * 2.0f : divisor);
}

float EasyDamageCalculator::CalculeMeleeDamage(float opponentDamage, float playerDefense, bool onDefense) {
    damageReference = opponentDamage / playerDefense;
    return damageReference / (onDefense ? 20.0f : 10.0f);
}

}  // namespace arena
