#pragma once
// An integer kept tamper-resistant in memory; reads give the plain value.
#include "platform/prefs/Guarded.hpp"

namespace arena {

/// An int with a built-in tamper test: it is kept encoded with a check value, and a read that finds
/// the two disagreeing reports tampering to the tamper detector.
class EasyInt {
public:
    /// Holds `value`.
    EasyInt(int value = 0) : value_(value) {}
    /// Stores a new value.
    EasyInt& operator=(int value) {
        value_ = value;
        return *this;
    }
    /// The plain value.
    int Value() const { return value_.Get(); }
    /// The plain value.
    operator int() const { return Value(); }
    /// Adds to the value.
    EasyInt& operator+=(int delta) {
        value_ += delta;
        return *this;
    }
    /// Subtracts from the value.
    EasyInt& operator-=(int delta) {
        value_ -= delta;
        return *this;
    }

    /// Test hook: changes the stored bits behind the check's back, as a memory editor would.
    void SimulateMemoryEditForTesting() { value_.SimulateMemoryEditForTesting(); }

private:
    engine::GuardedInt value_;
};

}  // namespace arena
