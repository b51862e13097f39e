#pragma once
// The value kinds of an object's state stream, and its split into delta-encoded slots.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/Value.hpp"

namespace engine::net {

/// One slot of a state: a whole value, or one quantised component of a Vec3 (an Int).
using Slots = std::vector<Value>;

/// The kinds of an object's state values, one letter each ("vvsf").
class StateLayout {
public:
    /// The empty layout: the object has no state stream.
    StateLayout() = default;
    /// Parses layout letters; none when a letter is unknown or there are too many slots.
    static std::optional<StateLayout> Parse(std::string_view letters);

    /// The layout's letters.
    const std::string& Letters() const { return letters_; }
    /// The kinds, one per value.
    const std::vector<ValueType>& Types() const { return types_; }
    /// True when the object has no state stream.
    bool Empty() const { return types_.empty(); }
    /// Number of slots (a Vec3 takes three).
    std::size_t SlotCount() const { return slotTypes_.size(); }
    /// The wire kind of slot i: Int for a Vec3 component, else the value's kind.
    ValueType SlotType(std::size_t i) const { return slotTypes_[i]; }
    /// True when slot i is a Vec3 component (sent as a difference from the base).
    bool IsVectorSlot(std::size_t i) const { return vectorSlot_[i]; }

    /// Empty when values fit the layout and the string limit; otherwise why not.
    std::string Check(const Values& values, std::size_t maxStringBytes) const;
    /// Empty when slots fit the layout (a vector component an Int within the quantum limit, each
    /// other slot its value's kind) and the string limit; otherwise why not.
    std::string CheckSlots(const Slots& slots, std::size_t maxStringBytes) const;
    /// Splits fitting values into slots, quantising vectors to 1/kVecScale units.
    Slots ToSlots(const Values& values) const;
    /// Joins slots back into values.
    Values FromSlots(const Slots& slots) const;

private:
    std::string letters_;
    std::vector<ValueType> types_;
    std::vector<ValueType> slotTypes_;
    std::vector<bool> vectorSlot_;
};

/// A vector component in 1/kVecScale units, rounded and clamped to the quantum limit.
std::int32_t QuantiseComponent(float value);
/// A quantised component back in world units.
float DequantiseComponent(std::int32_t units);

}  // namespace engine::net
