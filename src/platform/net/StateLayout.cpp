/*
 * Describes an object's state as a list of value kinds and converts between whole values and the
 * slots that are compared and sent. Parsing builds three parallel views of the letters: one kind
 * per value, one kind per slot, and a flag for slots that are vector components. The checks report
 * the first misfit as text, and the conversions then walk values and slots side by side, a Vec3
 * moving three slots at a time.
 */
#include "platform/net/StateLayout.hpp"

#include <cmath>

#include "platform/net/Protocol.hpp"

namespace engine::net {

// A Vec3 followed by a Float gives two types but four slots: three Ints flagged as vector slots,
// then the Float.
std::optional<StateLayout> StateLayout::Parse(std::string_view letters) {
    StateLayout layout;
    for (char c : letters) {
        ValueType t;
        if (!TypeFromLetter(c, t)) return std::nullopt;
        layout.types_.push_back(t);
        if (t == ValueType::Vec3) {
            for (int k = 0; k < 3; ++k) {
                layout.slotTypes_.push_back(ValueType::Int);
                layout.vectorSlot_.push_back(true);
            }
        } else {
            layout.slotTypes_.push_back(t);
            layout.vectorSlot_.push_back(false);
        }
    }
    // The limit counts slots, not letters, because the senders give each slot its own bit in a
    // 32-bit change mask.
    if (layout.slotTypes_.size() > kMaxStateSlots) return std::nullopt;
    layout.letters_ = std::string(letters);
    return layout;
}

std::string StateLayout::Check(const Values& values, std::size_t maxStringBytes) const {
    if (values.size() != types_.size())
        return "state has " + std::to_string(values.size()) + " values, layout \"" + letters_ + "\" needs " +
               std::to_string(types_.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // An Int is accepted where a Float is expected; ToSlots turns it into a Float later.
        const bool widened = types_[i] == ValueType::Float && values[i].Is(ValueType::Int);
        if (!values[i].Is(types_[i]) && !widened)
            return "state value " + std::to_string(i + 1) + " should be " + std::string(TypeName(types_[i])) +
                   ", is " + std::string(TypeName(values[i].Type()));
        if (types_[i] == ValueType::String && values[i].AsString().size() > maxStringBytes)
            return "state string " + std::to_string(i + 1) + " too long";
        if (types_[i] == ValueType::Bytes && values[i].AsBytes().size() > maxStringBytes)
            return "state bytes " + std::to_string(i + 1) + " too long";
    }
    return {};
}

std::string StateLayout::CheckSlots(const Slots& slots, std::size_t maxStringBytes) const {
    if (slots.size() != slotTypes_.size())
        return "state has " + std::to_string(slots.size()) + " slots, layout \"" + letters_ + "\" needs " +
               std::to_string(slotTypes_.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const ValueType want = slotTypes_[i];
        // A vector component is already an Int by kind, so widening concerns plain Float slots
        // only.
        const bool widened = want == ValueType::Float && !vectorSlot_[i] && slots[i].Is(ValueType::Int);
        if (!slots[i].Is(want) && !widened)
            return "state slot " + std::to_string(i + 1) + " should be " + std::string(TypeName(want)) + ", is " +
                   std::string(TypeName(slots[i].Type()));
        // Widened to 64 bits first, since the absolute value of the smallest 32-bit integer does
        // not fit in 32 bits.
        if (vectorSlot_[i] && std::abs(static_cast<std::int64_t>(slots[i].AsInt())) > kVecQuantumLimit)
            return "state slot " + std::to_string(i + 1) + " beyond the quantum limit";
        if (want == ValueType::String && slots[i].AsString().size() > maxStringBytes)
            return "state string in slot " + std::to_string(i + 1) + " too long";
        if (want == ValueType::Bytes && slots[i].AsBytes().size() > maxStringBytes)
            return "state bytes in slot " + std::to_string(i + 1) + " too long";
    }
    return {};
}

// Expects values that passed Check. The loop stops at the shorter of the two lists, so a short
// input gives fewer slots than SlotCount().
Slots StateLayout::ToSlots(const Values& values) const {
    Slots slots;
    slots.reserve(slotTypes_.size());
    for (std::size_t i = 0; i < types_.size() && i < values.size(); ++i) {
        if (types_[i] == ValueType::Vec3) {
            const Vec3 v = values[i].AsVec3();
            slots.emplace_back(QuantiseComponent(v.x));
            slots.emplace_back(QuantiseComponent(v.y));
            slots.emplace_back(QuantiseComponent(v.z));
        } else if (types_[i] == ValueType::Float) {
            slots.emplace_back(values[i].AsFloat());  // an int sent for a float is widened
        } else {
            slots.push_back(values[i]);
        }
    }
    return slots;
}

Values StateLayout::FromSlots(const Slots& slots) const {
    Values values;
    values.reserve(types_.size());
    std::size_t s = 0;
    for (ValueType t : types_) {
        if (t == ValueType::Vec3) {
            Vec3 v;
            if (s + 3 <= slots.size()) {
                v.x = DequantiseComponent(slots[s].AsInt());
                v.y = DequantiseComponent(slots[s + 1].AsInt());
                v.z = DequantiseComponent(slots[s + 2].AsInt());
            }
            values.emplace_back(v);
            // Advances even when the components were missing, so later values are still read from
            // their own slots.
            s += 3;
        } else {
            values.push_back(s < slots.size() ? slots[s] : Value());
            ++s;
        }
    }
    return values;
}

// Works in double so that scaling adds no float rounding. The clamping comes before the cast
// because converting an out-of-range double to an integer is undefined.
std::int32_t QuantiseComponent(float value) {
    const double units = std::round(static_cast<double>(value) * kVecScale);
    // Written as a negated comparison because every ordered comparison with NaN is false.
    if (!(units > -kVecQuantumLimit)) return -kVecQuantumLimit;  // also catches NaN
    if (units > kVecQuantumLimit) return kVecQuantumLimit;
    return static_cast<std::int32_t>(units);
}

float DequantiseComponent(std::int32_t units) {
    return static_cast<float>(units / static_cast<double>(kVecScale));
}

}  // namespace engine::net
