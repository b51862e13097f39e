#pragma once
// The fighter's working attributes: the form's values with the owner's upgrades folded in.
#include <string_view>
#include <vector>

#include "catalogue/Attributes.hpp"
#include "catalogue/Upgrade.hpp"
#include "platform/core/Component.hpp"
#include "platform/prefs/Guarded.hpp"
#include "catalogue/TechniqueData.hpp"

namespace arena {

class BasePlayerInstance;
class CharacterInternal;

/// Effective power, defence, energy rate, walking and combat speed, jump speeds, flight values and
/// technique slots of one fighter. Every client computes them alike from the form and the owner's
/// upgrade levels, so a hit can be worked out on the client of the fighter that is hit.
class ControllerAttributes : public engine::Component {
public:
    /// Positions of the working attributes in `attributeData`.
    enum Slot : size_t { kPower = 0, kDefense = 1, kEnergy = 2, kSpeed = 3, kCombatSpeed = 4 };

    /// The fighter root.
    arena::BasePlayerInstance* _intance = nullptr;
    /// Five entries: power, defence, energy charge rate, walking speed, combat speed.
    std::vector<Attribute> attributeData{{AttributeType::Power, 0.0f},
                                         {AttributeType::Defense, 0.0f},
                                         {AttributeType::EnergyRate, 0.0f},
                                         {AttributeType::Speed, 0.0f},
                                         {AttributeType::ComboSpeed, 0.0f}};
    /// The owner's upgrade levels: (type, level) per upgrade kind.
    std::vector<UpgradeFactor> upgradeData;
    /// Current horizontal speed, units per second.
    float movementSpeed = 0.0f;
    /// Energy spent per second of flight.
    float flyEnergyRate = 0.0f;
    /// Soul points gained per second of charging.
    float soulRate = 0.0f;
    /// The form's jump speeds (the form's own list); null before the first Configure.
    const std::vector<float>* JumpSpeed = nullptr;
    /// The technique slots of the current form.
    std::vector<TechniqueCharacterSettings> techniqueData;
    /// The current form.
    const CharacterInternal* internalCharacter = nullptr;
    /// Vertical speed while flying without upgrades.
    static constexpr float kBaseFlySpeed = 2.0f;
    /// Vertical speed while flying (with the flight-speed upgrade).
    float FlySpeed = kBaseFlySpeed;

    /// Effective power.
    float AttributePower() const { return attributeData[kPower].value; }
    /// Effective defence.
    float AttributeDefense() const { return attributeData[kDefense].value; }
    /// Energy gained per second of charging.
    float AttributeEnergy() const { return attributeData[kEnergy].value; }
    /// Walking speed.
    float AttributeSpeed() const { return attributeData[kSpeed].value; }
    /// Speed during a combo.
    float AttributeCombatSpeed() const { return attributeData[kCombatSpeed].value; }
    /// Current horizontal speed.
    float MovementSpeed() const { return movementSpeed; }
    /// Energy spent per second of flight.
    float FlyEnergyRate() const { return flyEnergyRate; }
    /// Soul points gained per second of charging.
    float AttributeSP() const { return soulRate; }
    /// Flight allowed for the current form.
    bool CanFly() const { return canFly_; }
    /// Allows or forbids flight.
    void SetCanFly(bool v) { canFly_ = v; }
    /// The jump speeds of the current form (empty before the first Configure).
    const std::vector<float>& JumpSpeeds() const;

    /// Technique slot `index`, or null when the form has no such slot.
    const TechniqueCharacterSettings* GetTechnique(int index) const;
    /// Replaces the technique slots.
    void ConfigureTechnique(std::vector<TechniqueCharacterSettings> list) { techniqueData = std::move(list); }

    /// Movement speed := combat speed when `on`, walking speed otherwise.
    void OnCombat(bool on);
    /// Multiplies the movement speed.
    void MultipleSpeed(float factor) { movementSpeed *= factor; }

    /// Applies a form: jump speeds, rates, flight permission, attributes with upgrades, walking speed.
    void Configure(const CharacterInternal& form);
    /// Reads the owner's upgrade record (JSON text) and shows the upgrade sparks and aura size.
    /// False, with nothing changed, when the text is not a valid record of at least three entries.
    bool ConfigureAdditionalAttributes(std::string_view upgradeData);
    /// The same from an already read record (which must have at least three entries).
    bool ConfigureAdditionalAttributes(std::vector<UpgradeFactor> record);
    /// Folds the form's attribute list and the upgrade levels into `attributeData`.
    void ConfigureAttribute();

    /// Fewest entries an upgrade record must have.
    static constexpr size_t kMinUpgradeEntries = 3;

private:
    float formFlyEnergyRate_ = 0.0f;
    float formSoulRate_ = 0.0f;
    engine::GuardedBool canFly_ = false;
};

}  // namespace arena
