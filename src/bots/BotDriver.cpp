/*
 * Bridges the fighter and physics world on one side and the brain on the other. Each frame Update
 * collects the other fighters, has Snapshot reduce them to plain values, and adds the obstacle and
 * flying-technique findings, which need physics queries. The brain's answer then passes through a
 * limit on direction presses before Apply turns it into control calls. Apply compares most held
 * commands with the fighter's own flags, so a held button is not pressed again; only the jump
 * button's state is remembered here, in jumpHeld_.
 */
#include "bots/BotDriver.hpp"

#include <cmath>

#include "fighter/BasePlayerInstance.hpp"
#include "fighter/ControllerAnimation.hpp"
#include "fighter/ControllerAttributes.hpp"
#include "fighter/ControllerHealth.hpp"
#include "fighter/ControllerJump.hpp"
#include "fighter/ControllerTechnique.hpp"
#include "fighter/ControllerTransform.hpp"
#include "fighter/ControllerTransformation.hpp"
#include "fighter/GlobalInput.hpp"
#include "fighter/PlayerInstance.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace arena::bots {
namespace {
// Judges by how the last animation's name begins: rfind with position 0 matches at the start of
// the string only, so a name with CO or ES further in does not count. A fighter without an
// animation controller counts as not attacking.
bool Attacking(const BasePlayerInstance& f) {
    if (!f.Animation()) return false;
    const std::string& a = f.Animation()->LastAnimation();
    return a.rfind("CO", 0) == 0 || a.rfind("ES", 0) == 0;
}

bool IsOpponent(const PlayerInstance& self, const BasePlayerInstance& other) {
    if (&other == &self || !other.Initialized || !other.gameObject().activeInHierarchy()) return false;
    // A missing health controller does not rule a fighter out; only known life at or below zero
    // does.
    if (other.Health() && other.Health()->HealthReference() <= 0.0f) return false;
    // In a free-for-all everyone is "NT"; in teams only the other team's fighters count.
    return self.userTeam == "NT" || self.userTeam.empty() || other.userTeam != self.userTeam;
}
}  // namespace

BotSnapshot BotDriver::Snapshot(const PlayerInstance* self, const std::vector<BasePlayerInstance*>& others,
                                const BotTuning& tuning) {
    BotSnapshot s;
    // The untouched snapshot has alive false, on which the brain resets its timers and returns no
    // commands.
    if (!self || self->Dead || !self->Initialized) return s;
    const PlayerInstance& p = *self;
    s.alive = true;
    const engine::Vector2 at = p.transform().position();
    s.x = at.x;
    s.y = at.y;
    s.facing = p.ControllerTransform() ? p.ControllerTransform()->Direction() : 1;
    s.life = p.Health() ? p.Health()->Life() : 1.0f;
    s.energy = p.ChargeEnergy;
    s.grounded = p.Grounded;
    s.flying = p.fly;
    s.charging = p.Charging;
    s.blocking = p.OnBlock;
    s.inCombo = p.OnCombat;
    s.casting = static_cast<bool>(p.OnTechnique);
    if (const ControllerAttributes* a = p.Attributes()) {
        s.canFly = a->CanFly();
        // Jumps left are the entries of JumpSpeeds minus those already used, never below zero: two
        // speeds with one used leave 1. At zero in the air, the brain presses jump only to take
        // off, which needs canFly and enough energy.
        const int chain = static_cast<int>(a->JumpSpeeds().size());
        const int used = p.ControllerJump() ? p.ControllerJump()->currentJump : 0;
        s.jumpsLeft = std::max(0, chain - used);
        // One delay covers all slots: while it runs, every technique is reported as not ready,
        // whatever its cost.
        const bool coolingDown = p.ControllerTechnique() && static_cast<bool>(p.ControllerTechnique()->onTechniqueDelay);
        for (const TechniqueCharacterSettings& slot : a->techniqueData)
            s.techniques.push_back({static_cast<float>(slot.mp), !coolingDown});
    }
    if (const ControllerTransformation* t = p.TransformationController())
        // Only a step up is taken, and only with the soul gauge full (without it the button steps down).
        s.transformOffered = t->nextTransformation == Alternative::Alternative1 && p.ChargeSP >= 10.0f;

    const BasePlayerInstance* nearest = nullptr;
    float best = 0;
    for (const BasePlayerInstance* o : others) {
        if (!o || !IsOpponent(p, *o)) continue;
        const engine::Vector2 q = o->transform().position();
        const float d = std::hypot(q.x - s.x, q.y - s.y);
        // The strict comparison keeps the earlier fighter of the list when two are equally far.
        // Distance is measured in a straight line here, while the brain works with the horizontal
        // and vertical parts separately.
        if (!nearest || d < best) {
            nearest = o;
            best = d;
        }
    }
    if (nearest) {
        const engine::Vector2 q = nearest->transform().position();
        EnemyView e;
        e.x = q.x;
        e.y = q.y;
        e.life = nearest->Health() ? nearest->Health()->HealthReference() : 1.0f;
        e.attacking = Attacking(*nearest);
        s.enemy = e;
        // A blow or a cast of an enemy close by is about to land.
        s.threat = e.attacking && std::abs(e.x - s.x) <= tuning.threatRange &&
                   std::abs(e.y - s.y) <= tuning.meleeHeight;
    }
    return s;
}

// Works on changes: a held command is compared with the fighter's flag and a call is made only
// where they differ, so repeating the same commands adds no presses of held buttons. Melee,
// technique and transformation have no such check and are sent each time they are set.
void BotDriver::Apply(GlobalInput& controls, const PlayerInstance& self, const BotCommands& c, bool& jumpHeld) {
    // Releases first, so a press this frame is not refused by a button still held.
    if (self.LeftButtonPressed && c.move != -1) controls.OnStopLeft();
    if (self.RightButtonPressed && c.move != 1) controls.OnStopRight();
    if (self.Charging && !c.charge) controls.OnStopCharge();
    if (self.OnBlock && !c.block) controls.OnStopBlock();
    // A new jump while the button is held needs a release first, so c.jump also ends the hold. The
    // press below then sets the hold again when holdJump is asked for.
    if (jumpHeld && (!c.holdJump || c.jump)) {
        controls.OnStopJump();
        jumpHeld = false;
    }
    if (c.move == -1 && !self.LeftButtonPressed) controls.OnLeft();
    if (c.move == 1 && !self.RightButtonPressed) controls.OnRight();
    if (c.charge && !self.Charging) controls.OnCharge();
    if (c.block && !self.OnBlock) controls.OnBlock();
    if (c.jump) {
        controls.OnJump();
        jumpHeld = c.holdJump;
    }
    if (c.melee) controls.OnCombat();
    if (c.technique >= 0) controls.OnTechnique(c.technique);
    if (c.transform) controls.OnTransformation();
}

void BotDriver::Update() {
    if (!input) return;
    PlayerInstance* self = input->Instance();
    // The list is a member so that its storage is reused; clearing it first drops last frame's
    // pointers, whose fighters may be gone.
    others_.clear();
    if (opponents) opponents(others_);
    BotSnapshot s = Snapshot(self, others_, brain.Tuning());
    if (s.alive && obstacleLayers.value != 0) {
        // The probe looks toward the enemy even if the fighter currently faces away, and along the
        // facing without one. Equal x counts as right.
        const int way = s.enemy ? (s.enemy->x >= s.x ? 1 : -1) : s.facing;
        const engine::RaycastHit2D hit = engine::Physics2D::Raycast(
            {s.x, s.y + obstacleProbeHeight}, {static_cast<float>(way), 0.0f}, obstacleProbe, obstacleLayers);
        s.obstacleAhead = hit.collider != nullptr;
    }
    // Skipped when a close attack has already raised the threat, since a second reason would
    // change nothing.
    if (s.alive && !s.threat) {
        // Another player's technique object flying close by.
        for (engine::Collider2D* c : engine::Physics2D::OverlapCircleAll({s.x, s.y}, techniqueAlarm))
            if (c && c->gameObject().HasTag(tags::kOpponentTechnique)) {
                s.threat = true;
                break;
            }
    }
    const float dt = engine::Time::deltaTime();
    // Decide runs even without a fighter: the snapshot is then not alive, which clears the brain's
    // timers before the next fighter appears.
    BotCommands c = brain.Decide(s, dt);
    sinceDirectionPress_ += dt;
    if (self) {
        // Every press of a direction turns the fighter and tells the server: a new direction is
        // taken at a thumb's pace, and until then the held one stays.
        const int held = self->LeftButtonPressed ? -1 : self->RightButtonPressed ? 1 : 0;
        // With the default 0.15 s, a turn asked for 0.05 s after the last press is replaced by the
        // direction still held, or by 0 if none is. Letting go is not delayed, and the timer
        // restarts only when a press is let through.
        if (c.move != 0 && c.move != held) {
            if (sinceDirectionPress_ < directionInterval)
                c.move = held;
            else
                sinceDirectionPress_ = 0;
        }
    }
    // Called after the direction limit, so it sees the commands Apply gets, and before the null
    // check, so frames without a fighter are traced too.
    if (trace) trace(s, c);
    if (!self) {
        jumpHeld_ = false;
        return;
    }
    Apply(*input, *self, c, jumpHeld_);
}

}  // namespace arena::bots
