#include "platform/prefs/Guarded.hpp"

#include <sys/random.h>

#include <chrono>

#include "platform/prefs/TamperDetector.hpp"

namespace engine {
namespace guarded_detail {
namespace {

std::uint64_t SplitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t Seed() {
    std::uint64_t seed = 0;
    if (getrandom(&seed, sizeof seed, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof seed)) {
        // No entropy available yet: fall back to the clock and this thread's stack address.
        int marker = 0;
        seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
               reinterpret_cast<std::uintptr_t>(&marker);
    }
    return seed;
}

// XORs `bytes` with a key stream derived from `mask` (encoding and decoding are the same operation).
void ApplyKeyStream(std::string& bytes, std::uint64_t mask) {
    std::uint64_t state = mask;
    std::uint64_t block = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % 8 == 0) block = SplitMix(state);
        bytes[i] =
            static_cast<char>(static_cast<unsigned char>(bytes[i]) ^ static_cast<unsigned char>(block));
        block >>= 8;
    }
}

// Keyed check value of a plain string (FNV-1a over the bytes, seeded and finished with the mask).
std::uint64_t StringCheck(std::string_view plain, std::uint64_t mask) {
    std::uint64_t h = 0xCBF29CE484222325ull ^ (mask * 0xD6E8FEB86659FD93ull);
    for (unsigned char c : plain) h = (h ^ c) * 0x100000001B3ull;
    h ^= plain.size();
    std::uint64_t state = h ^ mask;
    return SplitMix(state);
}

}  // namespace

std::uint64_t NextMask() {
    thread_local std::uint64_t state = Seed();
    return SplitMix(state);
}

void ReportMismatch(const char* kind) {
    TamperDetector::Report(std::string(kind) + ": an in-memory value was modified");
}

}  // namespace guarded_detail

// After a report the value read is sealed again, so that one edit is reported once and not on every frame.
template <class T>
std::uint32_t GuardedScalar<T>::Recover(std::uint32_t payload) const {
    guarded_detail::ReportMismatch(Codec::kName);
    payload = Codec::Repair(payload);
    sealed_.Seal(payload);
    return payload;
}

template std::uint32_t GuardedScalar<int>::Recover(std::uint32_t) const;
template std::uint32_t GuardedScalar<float>::Recover(std::uint32_t) const;
template std::uint32_t GuardedScalar<bool>::Recover(std::uint32_t) const;

void GuardedString::Seal(std::string_view value) const {
    mask_ = guarded_detail::NextMask();
    check_ = guarded_detail::StringCheck(value, mask_);
    encoded_.assign(value);
    guarded_detail::ApplyKeyStream(encoded_, mask_);
}

std::string GuardedString::Get() const {
    std::string plain = encoded_;
    guarded_detail::ApplyKeyStream(plain, mask_);
    if (guarded_detail::StringCheck(plain, mask_) != check_) [[unlikely]] {
        guarded_detail::ReportMismatch("GuardedString");
        Seal(plain);  // see Recover above
    }
    return plain;
}

void GuardedString::SimulateMemoryEditForTesting(std::uint8_t flipBits) {
    if (encoded_.empty())
        check_ ^= flipBits;
    else
        encoded_[0] = static_cast<char>(static_cast<unsigned char>(encoded_[0]) ^ flipBits);
}

}  // namespace engine
