#pragma once
// Replays the owner's technique casts on a replica.
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Task.hpp"

namespace arena {

class BasePlayerInstance;
class TechniqueComponent;
class TechniqueProperty;
class TechniqueCharacterSettings;
class TechniquePooling;

/// One technique of the customisation catalogue, as a replica of a customised fighter replays it.
struct CustomTechniqueSlot {
    const TechniqueProperty* techniqueProperty = nullptr;
    engine::Vector2 offset;
    float specialTime = 0.3f;
};

/// A replica's technique replayer. The server's "OnNetworkSpecial" (through the fighter's endpoint)
/// spawns the cast technique after the slot's delay, as real pooled objects of this client, with
/// the replica's power and network id; "OnDisableTechnique" releases the objects of a sustained
/// technique `networkDelay` seconds later. No energy, ground or cool-down check is made.
class OpponentTechnique : public engine::Component {
public:
    /// Looks up technique `index` of the customisation catalogue (bound by the customisation layer;
    /// none when there is no such technique).
    using CustomTechniques = std::function<std::optional<CustomTechniqueSlot>(int index)>;
    static inline thread_local CustomTechniques customTechniques;

    /// The replica root (taken from the object when the template leaves it unset).
    arena::BasePlayerInstance* _instance = nullptr;
    /// Objects of the running sustained technique.
    std::vector<engine::Handle<TechniqueComponent>> instantiateData;
    /// Seconds between the end message and the release of those objects (authored).
    float networkDelay = 1.0f;
    /// A sustained technique is running.
    bool OnTechniqueCallback = false;
    /// Slot and technique of the latest cast (the slot is null for a customised fighter).
    const TechniqueCharacterSettings* settingsReference = nullptr;
    const TechniqueProperty* propertyReference = nullptr;
    /// Body position at the latest spawn.
    engine::Vector2 positionReference;
    /// The pool; null uses the arena's (TechniquePooling::instance).
    TechniquePooling* pool = nullptr;

    /// Casts technique `techniqueIndex` of the replica (or of the customisation catalogue for a
    /// customised fighter). An index without a technique is logged and dropped.
    void RequestTechnique(int techniqueIndex);
    /// Spawns the technique now.
    void ExecuteTechnique(const TechniqueProperty& property, engine::Vector2 offset, int alternative);
    /// Releases the sustained technique's objects after `networkDelay`.
    void FinishTechniqueWithDelay();
    /// Releases every object of the sustained technique, last first, without explosion.
    void DisableTechniques();
    /// Spawns waiting for their delay.
    int PendingSpawns() const { return pendingSpawns_; }

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Task TechniqueDelay(float time, const TechniqueProperty* property, engine::Vector2 offset, int alternative);
    engine::Task FinishDelay();
    TechniquePooling* Pool() const;

    int pendingSpawns_ = 0;
};

}  // namespace arena
