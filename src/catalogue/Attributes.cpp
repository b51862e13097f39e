/*
 * Names attribute types and finds attributes by type with linear searches in which the first match
 * wins.
 */
#include "catalogue/Attributes.hpp"

namespace arena {

const char* AttributeTypeName(AttributeType type) {
    switch (type) {
        case AttributeType::Power: return "Power";
        case AttributeType::Defense: return "Defense";
        case AttributeType::EnergyRate: return "EnergyRate";
        case AttributeType::SoulRate: return "SoulRate";
        case AttributeType::Speed: return "Speed";
        case AttributeType::ComboSpeed: return "ComboSpeed";
        case AttributeType::FlySpeed: return "FlySpeed";
        case AttributeType::FlyEnergyRate: return "FlyEnergyRate";
    }
    return "";
}

// The result points into attributeData, so it is valid only until that list changes or is
// destroyed.
const Attribute* CharacterAttribute::Find(AttributeType type) const {
    for (const auto& a : attributeData)
        if (a.Type == type) return &a;
    return nullptr;
}

// Returns a copy. The fallback's type is Power, so a caller asking for Power cannot detect a
// missing property by its type.
AttributeProperty CharacterAttributes::GetAttribute(AttributeType type) const {
    for (const auto& p : data_)
        if (p.Type() == type) return p;
    return AttributeProperty();
}

}  // namespace arena
