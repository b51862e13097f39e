#pragma once
// Values kept in memory in an encoded form, so that a memory editor finds neither the plain value nor can
// change it unnoticed. Each value is stored XOR-ed with a random mask that changes on every assignment,
// next to a check value; a read that finds them disagreeing reports tampering to the TamperDetector.
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

namespace guarded_detail {
/// A fresh random mask (fast per-thread generator seeded from the OS).
std::uint64_t NextMask();
/// Reports an in-memory mismatch of a guarded value of the named kind.
[[gnu::cold]] void ReportMismatch(const char* kind);

/// Check value of a 32-bit payload: a bijection of the payload, so changing it alone never goes unseen.
inline std::uint32_t Check32(std::uint32_t payload, std::uint32_t maskHigh) {
    return (std::rotl(payload, 11) * 0x9E3779B1u) ^ maskHigh;
}

/// Encoded 32-bit payload shared by the integral guarded kinds.
class Sealed32 {
public:
    explicit Sealed32(std::uint32_t payload) { Seal(payload); }
    void Seal(std::uint32_t payload) {
        const std::uint64_t mask = NextMask();
        maskLow_ = static_cast<std::uint32_t>(mask);
        maskHigh_ = static_cast<std::uint32_t>(mask >> 32);
        encoded_ = payload ^ maskLow_;
        check_ = Check32(payload, maskHigh_);
    }
    /// The payload; `valid` is false when the stored form was modified.
    std::uint32_t Open(bool& valid) const {
        const std::uint32_t payload = encoded_ ^ maskLow_;
        valid = Check32(payload, maskHigh_) == check_;
        return payload;
    }
    void FlipEncodedBits(std::uint32_t bits) { encoded_ ^= bits; }

private:
    std::uint32_t encoded_ = 0;
    std::uint32_t check_ = 0;
    std::uint32_t maskLow_ = 0;
    std::uint32_t maskHigh_ = 0;
};
}  // namespace guarded_detail

namespace guarded_detail {
/// How a guarded kind travels in a 32-bit payload, and its name in tamper reports.
template <class T>
struct Payload;

template <>
struct Payload<int> {
    static constexpr const char* kName = "GuardedInt";
    static std::uint32_t Encode(int value) { return static_cast<std::uint32_t>(value); }
    static int Decode(std::uint32_t payload) { return static_cast<int>(payload); }
    static bool Plausible(std::uint32_t) { return true; }
    static std::uint32_t Repair(std::uint32_t payload) { return payload; }
};

template <>
struct Payload<float> {
    static constexpr const char* kName = "GuardedFloat";
    static std::uint32_t Encode(float value) { return std::bit_cast<std::uint32_t>(value); }
    static float Decode(std::uint32_t payload) { return std::bit_cast<float>(payload); }
    static bool Plausible(std::uint32_t) { return true; }
    static std::uint32_t Repair(std::uint32_t payload) { return payload; }
};

template <>
struct Payload<bool> {
    static constexpr const char* kName = "GuardedBool";
    static std::uint32_t Encode(bool value) { return value ? 1u : 0u; }
    static bool Decode(std::uint32_t payload) { return payload != 0; }
    static bool Plausible(std::uint32_t payload) { return payload <= 1u; }
    static std::uint32_t Repair(std::uint32_t payload) { return payload != 0 ? 1u : 0u; }
};
}  // namespace guarded_detail

/// An int, float or bool kept encoded in memory; reads like the plain value.
template <class T>
class GuardedScalar {
    using Codec = guarded_detail::Payload<T>;

public:
    /// Holds `value`.
    GuardedScalar(T value = T{}) : sealed_(Codec::Encode(value)) {}
    /// Stores a new value (with a new mask).
    GuardedScalar& operator=(T value) {
        sealed_.Seal(Codec::Encode(value));
        return *this;
    }
    /// The plain value; reports tampering when the encoded form was modified.
    T Get() const {
        bool valid;
        const std::uint32_t payload = sealed_.Open(valid);
        if (!valid || !Codec::Plausible(payload)) [[unlikely]]
            return Codec::Decode(Recover(payload));
        return Codec::Decode(payload);
    }
    /// The plain value.
    operator T() const { return Get(); }
    /// Adds to the value.
    GuardedScalar& operator+=(T delta)
        requires(!std::is_same_v<T, bool>)
    {
        return *this = Get() + delta;
    }
    /// Subtracts from the value.
    GuardedScalar& operator-=(T delta)
        requires(!std::is_same_v<T, bool>)
    {
        return *this = Get() - delta;
    }

    /// Test hook: changes the stored bits behind the check's back, as a memory editor would.
    void SimulateMemoryEditForTesting(std::uint32_t flipBits = 1) { sealed_.FlipEncodedBits(flipBits); }

private:
    // Reports the mismatch and seals the (repaired) payload again; defined for int, float and bool.
    std::uint32_t Recover(std::uint32_t payload) const;
    mutable guarded_detail::Sealed32 sealed_;
};

/// An int kept encoded in memory; reads like a plain int.
using GuardedInt = GuardedScalar<int>;
/// A float kept encoded in memory; reads like a plain float.
using GuardedFloat = GuardedScalar<float>;
/// A bool kept encoded in memory; reads like a plain bool.
using GuardedBool = GuardedScalar<bool>;

/// A string kept encoded in memory; reads like a plain std::string (each read decodes a copy).
class GuardedString {
public:
    /// Holds `value`.
    GuardedString(std::string_view value = {}) { Seal(value); }
    /// Holds `value`.
    GuardedString(const char* value) { Seal(value ? std::string_view(value) : std::string_view()); }
    /// Holds `value`.
    GuardedString(const std::string& value) { Seal(value); }
    /// Stores a new value (with a new mask).
    GuardedString& operator=(std::string_view value) {
        Seal(value);
        return *this;
    }
    /// Stores a new value (with a new mask).
    GuardedString& operator=(const char* value) { return *this = std::string_view(value ? value : ""); }
    /// Stores a new value (with a new mask).
    GuardedString& operator=(const std::string& value) { return *this = std::string_view(value); }

    /// The plain value; reports tampering when the encoded form was modified.
    std::string Get() const;
    /// The plain value.
    operator std::string() const { return Get(); }
    /// Length of the value in bytes.
    std::size_t Size() const { return encoded_.size(); }
    /// Compares the plain value with `other`.
    bool operator==(std::string_view other) const { return Get() == other; }
    /// Compares the plain value with `other`.
    bool operator==(const char* other) const { return Get() == std::string_view(other ? other : ""); }
    /// Compares the plain value with `other`.
    bool operator==(const std::string& other) const { return Get() == other; }
    /// Compares the plain values of two guarded strings.
    bool operator==(const GuardedString& other) const { return Get() == other.Get(); }

    /// Test hook: changes the stored bytes behind the check's back, as a memory editor would.
    void SimulateMemoryEditForTesting(std::uint8_t flipBits = 1);

private:
    void Seal(std::string_view value) const;  // only touches the mutable encoded state
    mutable std::string encoded_;
    mutable std::uint64_t mask_ = 0;
    mutable std::uint64_t check_ = 0;
};

}  // namespace engine
