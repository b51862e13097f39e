#pragma once
// The arena's pool of visual effect objects.
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "techniques/EffectData.hpp"

namespace arena {

class EffectConfiguration;

/// One pool of identical effect objects for every effect category. A request picks a design,
/// shows it on the first free object (creating one when all are showing) and frees the object
/// after the design's display time. Objects are never destroyed by the pool.
class EffectPooling : public engine::Component {
public:
    /// The active pool of this engine's arena (set before the pool's first frame).
    static inline thread_local EffectPooling* instance = nullptr;

    /// Template name of an effect object (authored).
    std::string objectReference;
    /// The effect designs by category (authored).
    std::vector<EffectData> effectDatabase;
    /// The pooled objects, in creation order.
    std::vector<EffectConfiguration*> objectData;
    /// Objects made when the pool starts, so that play rarely has to create one (authored).
    int warmCount = 0;

    /// Shows a random design of category `type` at `position`; null (logged) when the category has
    /// no design or no object could be made.
    EffectConfiguration* RequestRandomEffect(EffectType type, engine::Vector2 position, float direction);
    /// Shows `property` at `position` + its offset × `direction`; null (logged) when no object
    /// could be made.
    EffectConfiguration* RequestEffect(const EffectProperty& property, engine::Vector2 position,
                                       float direction);
    /// The first category record of `type`, or null.
    const EffectData* GetData(EffectType type) const;
    /// The first free pooled object, or a new one; null when the template cannot be made.
    EffectConfiguration* GetEffect();
    /// Makes one more pooled object (free); null when the template cannot be made.
    EffectConfiguration* CreateEffect();
    /// Starts `effect`'s display time of `property`.
    void DisableDelay(const EffectProperty& property, EffectConfiguration& effect);
    /// Number of pooled objects now showing.
    size_t ShowingCount() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace arena
