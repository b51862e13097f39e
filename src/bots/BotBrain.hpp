#pragma once
// The bot brain: pure decision logic from a snapshot of the bot's own fighter and its nearest
// enemy to the commands a player would give this frame. No engine, no network: the driver
// (BotDriver) fills the snapshot and turns the commands into presses and releases.
#include <cstdint>
#include <optional>
#include <vector>

namespace arena::bots {

/// What the bot knows of the enemy it fights.
struct EnemyView {
    float x = 0, y = 0;      ///< position (world units)
    float life = 1;          ///< shown life, 0..1
    bool attacking = false;  ///< in a melee blow or casting a technique
};

/// A technique slot of the bot's fighter.
struct TechniqueSlot {
    float cost = 0;      ///< energy it takes
    bool ready = false;  ///< not cooling down
};

/// One frame's view of the bot's own fighter and its surroundings.
struct BotSnapshot {
    bool alive = false;          ///< a live, initialised fighter exists
    float x = 0, y = 0;          ///< own position
    int facing = 1;              ///< -1 left, 1 right
    float life = 1;              ///< own life, 0..1
    float energy = 0;            ///< energy, 0..maxEnergy
    float maxEnergy = 10;        ///< full energy
    bool grounded = false;       ///< standing on ground
    bool flying = false;         ///< in flight
    bool charging = false;       ///< charging energy
    bool blocking = false;       ///< blocking
    bool inCombo = false;        ///< a melee combo runs
    bool casting = false;        ///< a technique is being cast
    bool canFly = false;         ///< the form and the room allow flight
    int jumpsLeft = 0;           ///< jumps left in the chain before a jump turns into flight
    bool transformOffered = false;  ///< a transformation may be asked for now
    bool obstacleAhead = false;  ///< a solid obstacle close ahead in the walking direction
    bool threat = false;         ///< an enemy blow or technique is about to reach the bot
    std::vector<TechniqueSlot> techniques;  ///< the fighter's technique slots in order
    std::optional<EnemyView> enemy;         ///< the nearest live enemy, if any
};

/// The commands of one frame: held buttons and one-frame presses.
struct BotCommands {
    int move = 0;            ///< held direction: -1 left, 0 none, 1 right
    bool jump = false;       ///< press jump this frame
    bool holdJump = false;   ///< keep the jump button held (flight goes on while held)
    bool charge = false;     ///< hold the charge button
    bool block = false;      ///< hold the block button
    bool melee = false;      ///< press melee this frame
    int technique = -1;      ///< press this technique slot this frame (-1: none)
    bool transform = false;  ///< press the transformation button this frame

    bool operator==(const BotCommands&) const = default;
};

/// The brain's tuning: distances in world units, times in seconds, energies in energy units.
struct BotTuning {
    float meleeRange = 0.5f;        ///< centre distance within which a blow reaches the enemy's body
    float meleeHeight = 0.45f;      ///< vertical reach of a blow
    float threatRange = 1.0f;       ///< an enemy blow this close (centre distance) is blocked
    float turnMargin = 0.12f;       ///< an enemy closer than this in x is straight above or below: no turning
    float techniqueRange = 9.0f;    ///< distance within which techniques are cast
    float techniqueHeight = 0.4f;   ///< vertical tolerance of a technique's line
    float lowEnergy = 2.0f;         ///< below this the bot wants to charge
    float chargeUntil = 8.0f;       ///< a charge goes on up to this energy
    float safeDistance = 5.0f;      ///< charging starts only with the enemy at least this far
    float dangerDistance = 2.5f;    ///< a charge stops when the enemy comes this close
    float flyMinEnergy = 1.5f;      ///< flight is started only with this much energy
    float climbMargin = 1.0f;       ///< an enemy this much higher is climbed to
    float meleeInterval = 0.22f;    ///< between melee presses
    float jumpInterval = 0.35f;     ///< between jump presses
    float techniqueInterval = 0.6f; ///< between technique presses
    float blockMax = 0.8f;          ///< longest block
    float blockRest = 1.0f;         ///< no block for this long after one
};

/// Decides a fighter's commands frame by frame; keeps only its timers and the charge and block
/// it started.
class BotBrain {
public:
    /// A brain with this tuning.
    explicit BotBrain(BotTuning tuning = {}) : tuning_(tuning) {}
    /// The commands for this frame, dt seconds after the previous one.
    BotCommands Decide(const BotSnapshot& s, float dt);
    /// Forgets running timers and activities (a new fighter).
    void Reset();
    /// The tuning in use.
    const BotTuning& Tuning() const { return tuning_; }

private:
    bool Ready(float since, float interval) const { return since >= interval; }
    /// The side the enemy is on; the current facing when it is straight above or below.
    int Toward(const BotSnapshot& s, const EnemyView& e) const;
    BotCommands Approach(const BotSnapshot& s, const EnemyView& e);

    BotTuning tuning_;
    float sinceMelee_ = 1e9f, sinceJump_ = 1e9f, sinceTechnique_ = 1e9f;
    float blockFor_ = 0, restBlock_ = 0;
    bool chargingWanted_ = false;
};

}  // namespace arena::bots
