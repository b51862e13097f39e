#pragma once
// What a technique object carries for the fighter it hits.
#include "catalogue/TechniqueData.hpp"

namespace arena {

/// Implemented by the technique object: the values a victim needs to compute its damage.
class ITechniqueHit {
public:
    /// Technique objects are owned by their pool.
    virtual ~ITechniqueHit() = default;
    /// The technique's damage class.
    virtual TechniqueDamageType HitDamageType() const = 0;
    /// The caster's power at cast time.
    virtual float SpecialPower() const = 0;
    /// The caster's network id.
    virtual int PlayerNetworkId() const = 0;
};

}  // namespace arena
