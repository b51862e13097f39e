#include "bots/BotBrain.hpp"

#include <cmath>

namespace arena::bots {

void BotBrain::Reset() {
    sinceMelee_ = sinceJump_ = sinceTechnique_ = 1e9f;
    blockFor_ = restBlock_ = 0;
    chargingWanted_ = false;
}

BotCommands BotBrain::Decide(const BotSnapshot& s, float dt) {
    sinceMelee_ += dt;
    sinceJump_ += dt;
    sinceTechnique_ += dt;
    if (restBlock_ > 0) restBlock_ -= dt;
    BotCommands c;
    if (!s.alive) {
        Reset();
        return c;
    }
    const BotTuning& t = tuning_;
    const EnemyView* e = s.enemy ? &*s.enemy : nullptr;
    const float dist = e ? std::abs(e->x - s.x) : 1e9f;

    // Block while something is about to hit, for a while, then rest so the bot does not turtle.
    if (s.threat && !s.flying && !s.casting && restBlock_ <= 0) {
        blockFor_ += dt;
        if (blockFor_ <= t.blockMax) {
            chargingWanted_ = false;
            c.block = true;
            return c;
        }
    }
    if (blockFor_ > 0) {
        blockFor_ = 0;
        restBlock_ = t.blockRest;
    }

    // A transformation on offer is taken at once (the driver releases held buttons first).
    if (s.transformOffered && !s.casting && !s.inCombo) {
        chargingWanted_ = false;
        c.transform = true;
        return c;
    }

    // Charge when low and the enemy is far; stop when full enough or when it comes close.
    if (chargingWanted_) {
        const bool closeCall = e && dist < t.dangerDistance;
        if (s.energy >= t.chargeUntil || s.energy >= s.maxEnergy || closeCall || !s.grounded) chargingWanted_ = false;
    } else if (s.grounded && !s.casting && !s.inCombo && !s.flying) {
        const bool low = s.energy < t.lowEnergy && (!e || dist >= t.safeDistance);
        const bool idle = !e && s.energy < t.chargeUntil;
        chargingWanted_ = low || idle;
    }
    if (chargingWanted_) {
        c.charge = true;
        return c;
    }
    if (!e) return c;

    const float dy = e->y - s.y;
    const int toward = Toward(s, *e);

    // In reach: face the enemy, then strike at the combo's pace.
    if (dist <= t.meleeRange && std::abs(dy) <= t.meleeHeight && !s.flying) {
        if (s.facing != toward) {
            c.move = toward;
            return c;
        }
        if (Ready(sinceMelee_, t.meleeInterval) && !s.casting) {
            c.melee = true;
            sinceMelee_ = 0;
        }
        return c;
    }

    // At range: the dearest technique the energy pays for, when one is ready.
    if (dist <= t.techniqueRange && std::abs(dy) <= t.techniqueHeight && !s.flying && !s.casting && !s.inCombo &&
        Ready(sinceTechnique_, t.techniqueInterval)) {
        int best = -1;
        for (std::size_t i = 0; i < s.techniques.size(); ++i) {
            const TechniqueSlot& slot = s.techniques[i];
            if (slot.ready && s.energy >= slot.cost &&
                (best < 0 || slot.cost > s.techniques[static_cast<std::size_t>(best)].cost))
                best = static_cast<int>(i);
        }
        if (best >= 0) {
            if (s.facing != toward) {
                c.move = toward;
                return c;
            }
            c.technique = best;
            sinceTechnique_ = 0;
            return c;
        }
    }
    return Approach(s, *e);
}

int BotBrain::Toward(const BotSnapshot& s, const EnemyView& e) const {
    if (std::abs(e.x - s.x) < tuning_.turnMargin) return s.facing;
    return e.x >= s.x ? 1 : -1;
}

BotCommands BotBrain::Approach(const BotSnapshot& s, const EnemyView& e) {
    const BotTuning& t = tuning_;
    BotCommands c;
    // Straight above or below there is nowhere to walk: only height helps.
    c.move = std::abs(e.x - s.x) < t.turnMargin ? 0 : Toward(s, e);
    if (s.casting || s.inCombo) return c;
    // Height is wanted to clear an obstacle or to reach an enemy above.
    const bool wantHeight = s.obstacleAhead || e.y - s.y > t.climbMargin;
    if (s.flying) {
        c.holdJump = wantHeight && s.energy > 0;  // letting go ends the flight
        return c;
    }
    if (!wantHeight) return c;
    c.holdJump = true;
    if (!Ready(sinceJump_, t.jumpInterval)) return c;
    const bool canJump = s.grounded || s.jumpsLeft > 0;
    const bool canTakeOff = !canJump && s.canFly && s.energy >= t.flyMinEnergy;
    if (canJump || canTakeOff) {
        c.jump = true;
        sinceJump_ = 0;
    }
    return c;
}

}  // namespace arena::bots
