#pragma once
// The attribute types of a fighter and the per-form attribute block.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/prefs/Guarded.hpp"

namespace arena {

/// The eight attributes of a form (and the attribute an upgrade raises).
enum class AttributeType : int32_t {
    Power = 0,
    Defense = 1,
    EnergyRate = 2,
    SoulRate = 3,
    Speed = 4,
    ComboSpeed = 5,
    FlySpeed = 6,
    FlyEnergyRate = 7,
};

/// Number of attribute types.
inline constexpr int kAttributeTypeCount = 8;

/// The type's name ("Power", "Defense", ...); empty for an undefined value.
const char* AttributeTypeName(AttributeType type);
/// True for the eight defined values.
inline bool IsValidAttributeType(int value) { return value >= 0 && value < kAttributeTypeCount; }

/// The type expected at each position of an authored attribute list (Speed comes before SoulRate).
inline constexpr std::array<AttributeType, kAttributeTypeCount> kAttributePositions = {
    AttributeType::Power,     AttributeType::Defense,    AttributeType::EnergyRate, AttributeType::Speed,
    AttributeType::SoulRate,  AttributeType::ComboSpeed, AttributeType::FlySpeed,   AttributeType::FlyEnergyRate,
};

/// One authored attribute value.
class Attribute {
public:
    /// Which attribute.
    AttributeType Type = AttributeType::Power;
    /// Its authored value.
    float value = 0.0f;

    /// Power 0.
    Attribute() = default;
    /// An attribute of `type` with value `v`.
    Attribute(AttributeType type, float v) : Type(type), value(v) {}
};

/// Something that exposes a list of attributes (the store reads a form's block through it).
class ICharacterAttribute {
public:
    virtual ~ICharacterAttribute() = default;
    /// The attribute list.
    virtual const std::vector<Attribute>& AttributeData() const = 0;
};

/// The attribute block of one form: eight attributes in positional order and the jump speeds.
class CharacterAttribute : public ICharacterAttribute {
public:
    /// One entry per attribute, in the order of kAttributePositions.
    std::vector<Attribute> attributeData;
    /// Upward speed of the first, second, ... jump of a chain; its length is the number of jumps.
    std::vector<float> jumpSpeed;

    // The named accessors read fixed positions; a short list throws std::out_of_range.
    /// Position 0: attacking strength.
    float Power() const { return attributeData.at(0).value; }
    /// Position 1: defence.
    float Defense() const { return attributeData.at(1).value; }
    /// Position 2: energy gained per second of charging.
    float Energy() const { return attributeData.at(2).value; }
    /// Position 3: ground speed in world units per second.
    float MoveSpeed() const { return attributeData.at(3).value; }
    /// Position 4: soul points gained per second of charging.
    float SoulRate() const { return attributeData.at(4).value; }
    /// Position 5: speed while in melee combat.
    float ComboSpeed() const { return attributeData.at(5).value; }
    /// Position 6: flying speed.
    float FlySpeed() const { return attributeData.at(6).value; }
    /// Position 7: energy spent per second of flight.
    float FlyEnergyRate() const { return attributeData.at(7).value; }

    /// The attribute list.
    const std::vector<Attribute>& AttributeData() const override { return attributeData; }
    /// The `index`-th jump speed (throws std::out_of_range past the end).
    float GetJump(int index) const { return jumpSpeed.at(static_cast<size_t>(index)); }
    /// The first attribute of `type` in list order, or null.
    const Attribute* Find(AttributeType type) const;
};

/// A named attribute value kept tamper-resistant.
class AttributeProperty {
public:
    /// No name, Power, 0.
    AttributeProperty() = default;
    /// A named value of `type`.
    AttributeProperty(std::string name, AttributeType type, float value)
        : name_(std::move(name)), type_(type), value_(value) {}

    /// The display name.
    const std::string& Name() const { return name_; }
    /// Which attribute.
    AttributeType Type() const { return type_; }
    /// The value.
    float Value() const { return value_.Get(); }

private:
    std::string name_;
    AttributeType type_ = AttributeType::Power;
    engine::GuardedFloat value_;
};

/// A named, tamper-resistant attribute block with soul points.
class CharacterAttributes {
public:
    /// No soul points and no properties.
    CharacterAttributes() = default;
    /// A block with `soulPoints` and the properties `data`.
    CharacterAttributes(float soulPoints, std::vector<AttributeProperty> data)
        : soulPoints_(soulPoints), data_(std::move(data)) {}

    /// The soul points.
    float SoulPoints() const { return soulPoints_; }
    /// The properties, in order.
    const std::vector<AttributeProperty>& Data() const { return data_; }
    /// The first property of `type` in list order; an empty property (no name, type 0, value 0) if none.
    AttributeProperty GetAttribute(AttributeType type) const;

private:
    float soulPoints_ = 0.0f;
    std::vector<AttributeProperty> data_;
};

}  // namespace arena
