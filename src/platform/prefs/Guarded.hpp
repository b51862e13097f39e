#pragma once
// Values kept in memory in an encoded form, so that a memory editor finds neither the plain value nor can
// change it unnoticed. Each value is stored XOR-ed with a random mask that changes on every assignment,
// next to a check value; a read that finds them disagreeing reports tampering to the TamperDetector.
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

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

/// An int kept encoded in memory; reads like a plain int.
class GuardedInt {
public:
    /// Holds `value`.
    GuardedInt(int value = 0) : sealed_(static_cast<std::uint32_t>(value)) {}
    /// Stores a new value (with a new mask).
    GuardedInt& operator=(int value) {
        sealed_.Seal(static_cast<std::uint32_t>(value));
        return *this;
    }
    /// The plain value; reports tampering when the encoded form was modified.
    int Get() const {
        bool valid;
        const std::uint32_t payload = sealed_.Open(valid);
        if (!valid) [[unlikely]]
            return static_cast<int>(Recover(payload));
        return static_cast<int>(payload);
    }
    /// The plain value.
    operator int() const { return Get(); }
    /// Adds to the value.
    GuardedInt& operator+=(int delta) { return *this = Get() + delta; }
    /// Subtracts from the value.
    GuardedInt& operator-=(int delta) { return *this = Get() - delta; }

    /// Test hook: changes the stored bits behind the check's back, as a memory editor would.
    void SimulateMemoryEditForTesting(std::uint32_t flipBits = 1) { sealed_.FlipEncodedBits(flipBits); }

private:
    std::uint32_t Recover(std::uint32_t payload) const;
    mutable guarded_detail::Sealed32 sealed_;
};

/// A float kept encoded in memory; reads like a plain float.
class GuardedFloat {
public:
    /// Holds `value`.
    GuardedFloat(float value = 0.0f) : sealed_(std::bit_cast<std::uint32_t>(value)) {}
    /// Stores a new value (with a new mask).
    GuardedFloat& operator=(float value) {
        sealed_.Seal(std::bit_cast<std::uint32_t>(value));
        return *this;
    }
    /// The plain value; reports tampering when the encoded form was modified.
    float Get() const {
        bool valid;
        const std::uint32_t payload = sealed_.Open(valid);
        if (!valid) [[unlikely]]
            return std::bit_cast<float>(Recover(payload));
        return std::bit_cast<float>(payload);
    }
    /// The plain value.
    operator float() const { return Get(); }
    /// Adds to the value.
    GuardedFloat& operator+=(float delta) { return *this = Get() + delta; }
    /// Subtracts from the value.
    GuardedFloat& operator-=(float delta) { return *this = Get() - delta; }

    /// Test hook: changes the stored bits behind the check's back, as a memory editor would.
    void SimulateMemoryEditForTesting(std::uint32_t flipBits = 1) { sealed_.FlipEncodedBits(flipBits); }

private:
    std::uint32_t Recover(std::uint32_t payload) const;
    mutable guarded_detail::Sealed32 sealed_;
};

/// A bool kept encoded in memory; reads like a plain bool.
class GuardedBool {
public:
    /// Holds `value`.
    GuardedBool(bool value = false) : sealed_(value ? 1u : 0u) {}
    /// Stores a new value (with a new mask).
    GuardedBool& operator=(bool value) {
        sealed_.Seal(value ? 1u : 0u);
        return *this;
    }
    /// The plain value; reports tampering when the encoded form was modified.
    bool Get() const {
        bool valid;
        const std::uint32_t payload = sealed_.Open(valid);
        if (!valid || payload > 1u) [[unlikely]]
            return Recover(payload) != 0;
        return payload != 0;
    }
    /// The plain value.
    operator bool() const { return Get(); }

    /// Test hook: changes the stored bits behind the check's back, as a memory editor would.
    void SimulateMemoryEditForTesting(std::uint32_t flipBits = 1) { sealed_.FlipEncodedBits(flipBits); }

private:
    std::uint32_t Recover(std::uint32_t payload) const;
    mutable guarded_detail::Sealed32 sealed_;
};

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
