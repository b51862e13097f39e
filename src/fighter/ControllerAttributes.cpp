/*
 * Works out a fighter's effective attributes from its current form and its owner's upgrade levels.
 * Configure takes over a form and runs ConfigureAttribute, which lays the form's values down and
 * adds the upgrade gains. ConfigureAdditionalAttributes only stores the levels and adjusts the
 * sparks and aura, so new levels reach the numbers at the next ConfigureAttribute.
 */
#include "fighter/ControllerAttributes.hpp"

#include <algorithm>

#include "catalogue/Character.hpp"
#include "catalogue/UpgradeManager.hpp"
#include "core/StaticComponents.hpp"
#include "fighter/BasePlayerInstance.hpp"
#include "fighter/ControllerRenderer.hpp"
#include "platform/core/Log.hpp"

namespace arena {
namespace {

// The value authored at `position` of the form's block when it has the expected type there, else
// the first entry of that type; `fallback` when the form has none.
float FormValue(const CharacterAttribute& block, size_t position, AttributeType type, float fallback) {
    const auto& list = block.attributeData;
    // The type is checked as well as the position, so a list authored in another order falls
    // through to the search by type.
    if (position < list.size() && list[position].Type == type) return list[position].value;
    if (const Attribute* a = block.Find(type)) return a->value;
    return fallback;
}

const std::vector<float> kNoJumps;

}  // namespace

const std::vector<float>& ControllerAttributes::JumpSpeeds() const { return JumpSpeed ? *JumpSpeed : kNoJumps; }

const TechniqueCharacterSettings* ControllerAttributes::GetTechnique(int index) const {
    // The negative test comes first because the cast would turn -1 into a huge size_t.
    if (index < 0 || static_cast<size_t>(index) >= techniqueData.size()) return nullptr;
    return &techniqueData[static_cast<size_t>(index)];
}

void ControllerAttributes::OnCombat(bool on) { movementSpeed = on ? AttributeCombatSpeed() : AttributeSpeed(); }

void ControllerAttributes::Configure(const CharacterInternal& form) {
    // Only pointers to the form and its jump list are kept, so the form must outlive its use here.
    internalCharacter = &form;
    JumpSpeed = &form.Attribute.jumpSpeed;
    // The present rate is the fallback: a form without this entry keeps the rate of the form
    // before it, or 0 at first.
    formFlyEnergyRate_ = FormValue(form.Attribute, 7, AttributeType::FlyEnergyRate, formFlyEnergyRate_);
    formSoulRate_ = FormValue(form.Attribute, 4, AttributeType::SoulRate, formSoulRate_);
    canFly_ = form.CanFly.Get();
    ConfigureAttribute();
    // Must follow ConfigureAttribute, which computes the walking speed read here; it also ends any
    // combat speed or multiplier in force.
    movementSpeed = AttributeSpeed();
}

void ControllerAttributes::ConfigureAttribute() {
    if (internalCharacter) {
        // Starting again from the form's value keeps gains from piling up on repeated calls for
        // the types the form lists. If a type is listed twice, the last value wins.
        for (Attribute& a : attributeData)
            for (const Attribute& f : internalCharacter->Attribute.attributeData)
                if (f.Type == a.Type) a.value = f.value;
    }
    const UpgradeManager* upgrades = StaticComponents::instance ? StaticComponents::instance->upgradeManager : nullptr;
    // Sums level times factor over the entries of one type: level 3 at a factor of 0.5 gives 1.5.
    // Without an upgrade manager the gain is 0.
    auto gain = [&](AttributeType type) {
        float sum = 0.0f;
        for (const UpgradeFactor& u : upgradeData)
            if (u.Type() == type) sum += u.Value() * (upgrades ? upgrades->GetUpgradeFactor(type) : 0.0f);
        return sum;
    };
    for (Attribute& a : attributeData) a.value += gain(a.Type);
    // The soul and flight upgrades: faster soul gain, faster climb, less energy per second aloft.
    soulRate = formSoulRate_ + gain(AttributeType::SoulRate);
    FlySpeed = kBaseFlySpeed + gain(AttributeType::FlySpeed);
    // The floor keeps flight from giving energy back: a form rate of 1.0 with a gain of -1.2
    // yields 0.
    flyEnergyRate = std::max(0.0f, formFlyEnergyRate_ + gain(AttributeType::FlyEnergyRate));
}

bool ControllerAttributes::ConfigureAdditionalAttributes(std::string_view text) {
    auto record = ParseUpgradeRecord(text);
    if (!record) return false;
    return ConfigureAdditionalAttributes(std::move(*record));
}

bool ControllerAttributes::ConfigureAdditionalAttributes(std::vector<UpgradeFactor> record) {
    // Levels come from another player's set-up: no more than the store sells, once per upgrade.
    const UpgradeManager* upgrades = StaticComponents::instance ? StaticComponents::instance->upgradeManager : nullptr;
    bool cut = false;
    record = BoundUpgradeRecord(
        record,
        [upgrades](AttributeType type) { return upgrades ? upgrades->StepsOf(type) : -1; },
        &cut);
    if (cut) engine::Debug::LogWarning("upgrade record cut to the levels the store sells");
    // Counted after the bounding and before the assignment, so a refused record leaves the stored
    // levels alone, and entries 0 and 2 are sure to exist below.
    if (record.size() < kMinUpgradeEntries) {
        engine::Debug::LogWarning("upgrade record refused: it has " + std::to_string(record.size()) +
                                  " entries, at least 3 are needed");
        return false;
    }
    upgradeData = std::move(record);
    ControllerRenderer* renderer = _intance ? _intance->Renderer() : nullptr;
    if (renderer) {
        if (upgradeData[0].Value() > 0.0f) renderer->EnableSparkObject(true);
        // The aura grows by 3 percent per level of the third entry, so level 10 gives 1.3.
        renderer->ConfigureAura(1.0f + 0.03f * upgradeData[2].Value());
    }
    return true;
}

}  // namespace arena
