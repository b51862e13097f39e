#pragma once
// The arena's pool of technique objects: one list of reusable objects per technique type.
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "techniques/TechniqueConfiguration.hpp"
#include "catalogue/TechniqueData.hpp"

namespace engine {
class GameObject;
}

namespace arena {

class ControllerUpdate;
class TechniqueComponent;

/// Every technique cast in the arena, by the local fighter or a replica, becomes an object taken
/// from this pool, configured from its design, moved each frame by the arena's per-frame list, and
/// returned to the pool when it ends. Objects are never destroyed by the pool; a type's list grows
/// by one object on each request that finds none free.
class TechniquePooling : public engine::Component {
public:
    /// One object template per technique type (authored).
    struct SpecialObjectData {
        TechniqueType type = TechniqueType::EnergyBall;
        /// Template name of the type's objects.
        std::string specialObject;
        TechniqueType Type() const { return type; }
        const std::string& Object() const { return specialObject; }
    };
    /// The pooled objects of one technique type.
    struct SpecialinstantiatedConfig {
        TechniqueType type = TechniqueType::EnergyBall;
        std::vector<TechniqueComponent*> data;
        const std::vector<TechniqueComponent*>& Data() const { return data; }
    };

    /// The active pool of this engine's arena (set before the pool's first frame).
    static inline thread_local TechniquePooling* instance = nullptr;

    /// Templates, indexed by the numeric value of TechniqueType (authored).
    std::vector<SpecialObjectData> specialObjectData;
    /// Pooled objects, indexed by the numeric value of TechniqueType.
    std::vector<SpecialinstantiatedConfig> instantiatedList;
    /// Objects made per type when the pool starts, indexed like the lists (authored).
    std::vector<int> warmCount;
    /// The per-frame list that moves the objects; null uses the arena's (ArenaComponents.Update).
    ControllerUpdate* updateList = nullptr;

    /// Takes a free object of the design's type (creating one when none is free), configures it for
    /// the caster and shows it at `position` + (`offset.x` × `direction`, `offset.y`). Null (logged)
    /// when the type has no template.
    TechniqueComponent* RequestTechnique(const TechniqueProperty& property, engine::Vector2 offset,
                                         int alternative, engine::Vector2 position, float direction,
                                         bool isNetworkClient, int ownerLayer, float attributePower,
                                         int playerNetworkId, int instanceId,
                                         TechniqueFinishCallback onFinishTechnique);
    /// The first free object of `specialType` in list order, or a new one; null without a template.
    TechniqueComponent* GetTechnique(TechniqueType specialType);
    /// Makes one more (free) object of `specialType`; null without a template.
    TechniqueComponent* CreateTechnique(TechniqueType specialType);
    /// Ends an object with an explosion: detached, finish callback, an explosion effect at
    /// `atPosition` with the design's offset, then released. `specialObject` is not read.
    void DisableTechnique(engine::Vector2 atPosition, const TechniqueProperty& property,
                          engine::GameObject* specialObject, bool hitPlayer, TechniqueComponent& components);
    /// Returns an object to the pool silently; releasing a free object changes nothing.
    void DisableTechnique(TechniqueComponent& components);
    /// The end of an object's lifetime: silent release, then the finish callback if there is one.
    void DisableDelay(const TechniqueProperty& property, engine::GameObject* specialObject,
                      TechniqueComponent& components, const TechniqueFinishCallback& onFinishTechnique);

    /// The explosion position of an object ending at `atPosition`: the design's fighter or other
    /// offset, its x mirrored by the object's horizontal scale.
    static engine::Vector2 ExplosionPosition(const TechniqueProperty& property, engine::Vector2 atPosition,
                                             bool hitPlayer, float objectScale);
    /// Number of pooled objects of `type` (free or in use).
    size_t PooledCount(TechniqueType type) const;
    /// Number of objects of `type` in use.
    size_t InUseCount(TechniqueType type) const;
    /// Drops a pooled object that is being destroyed with its scene (or with a caster it was attached to).
    void Forget(TechniqueComponent& components);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    ControllerUpdate* UpdateList() const;

private:
    std::vector<engine::Handle<TechniqueConfiguration>> pooledConfigurations_;
};

}  // namespace arena
