#pragma once
// Technique casting of the locally controlled fighter.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Task.hpp"
#include "platform/prefs/Guarded.hpp"

namespace arena {

class PlayerInstance;
class TechniqueProperty;
class ITechniqueSettings;
class TechniqueComponent;
class TechniquePooling;

/// Casts the fighter's techniques: checks ground, energy and the cool-down, takes the cost, plays the
/// cast, tells the game server, and after the slot's delay spawns the technique object from the
/// pool. A sustained technique keeps the fighter in the cast until its object ends, may walk the
/// fighter forward meanwhile, and is cut short by a move, jump or charge command.
class ControllerTechnique : public engine::Component {
public:
    /// The fighter (set by the template).
    arena::PlayerInstance* _instance = nullptr;
    /// The technique of the most recent request (also when it was refused; null for a slot the
    /// fighter does not have).
    const TechniqueProperty* property = nullptr;
    /// The objects of the running sustained technique; empty otherwise.
    std::vector<TechniqueComponent*> instantiateData;
    /// True during the cool-down after an accepted cast.
    engine::GuardedBool onTechniqueDelay = false;
    /// The running automatic-walk timer.
    engine::TaskHandle autoWalkHandle;
    /// The pool objects come from; null uses the arena's (TechniquePooling::instance).
    TechniquePooling* pool = nullptr;

    /// Seconds after an accepted cast during which only small balls may be cast.
    static constexpr float kCoolDown = 1.0f;

    /// Casts slot `techniqueIndex` when the fighter can; a refused cast (not on ground when the
    /// technique needs it, too little energy, cool-down, or no such slot) sends and spends nothing.
    virtual void RequestTechnique(int techniqueIndex);
    /// Checks the slot against ground, energy and cool-down; on success makes the fighter stand
    /// still in the cast and starts the delayed spawn and the cool-down.
    bool CanExecuteTechnique(const ITechniqueSettings& data);
    /// Spawns the technique object from the pool (plain techniques end the cast at once).
    void ExecuteTechnique(const TechniqueProperty& technique, engine::Vector2 offset, int alternative);
    /// true: the fighter walks forward for the technique's walk time; false (the time is over): the
    /// sustained technique ends and its objects are released.
    void EnableAutoWalk(bool arg);
    /// The pool's call when a sustained technique's object ended (lifetime or contact).
    void OnFinishTechnique();
    /// Cuts a sustained technique short (a move, jump or charge command, before it acts).
    virtual void ForceDisableTechniques();
    /// The fighter died: the held technique and its walk end (here and for the others).
    void OnDeath();
    /// Leaves the cast pose: the body falls or stands, and walking resumes in a held direction (a
    /// dead fighter only leaves the cast).
    void FinishSpecial();
    /// Releases every object of the running sustained technique without an explosion.
    void DisableTechniques();

    /// True while a cast's delayed spawn is pending.
    bool SpawnPending() const { return pendingSpawns_ > 0; }

private:
    engine::Task TechniqueDelay(float time, const TechniqueProperty* technique, engine::Vector2 offset,
                                int alternative);
    engine::Task OnExecuteTechnique();
    engine::Task AutoWalkTimer(float amount);
    TechniquePooling* Pool() const;
    void EndSustained();

    engine::TaskHandle coolDown_;
    const TechniqueProperty* sustained_ = nullptr;
    int pendingSpawns_ = 0;
};

}  // namespace arena
