#pragma once
// Something the local fighter's melee blows hurt directly, without an owner of its own to apply
// them (the practice dummy). Online, a blow is applied by the client of the fighter it hits.
namespace arena {

/// A target of the local fighter's blow probe.
class IMeleeTarget {
public:
    virtual ~IMeleeTarget() = default;
    /// A blow of a fighter with this power (and network id) landed.
    virtual void OnMeleeBlow(float attackerPower, int attackerNetworkId) = 0;
};

}  // namespace arena
