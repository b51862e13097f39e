/*
 * Keeps one currency balance in memory and writes it to the guarded preferences on each change.
 * Load sets the install key from which later saves build their storage key, so it has to come
 * before any change. Changes run in the order update, save, notify: the callback sees the new
 * balance, and it is called even when the store refuses the write.
 */
#include "economy/CoinData.hpp"

#include <charconv>
#include <limits>

#include "platform/core/Log.hpp"
#include "platform/prefs/Prefs.hpp"

namespace arena {
namespace {

int SaturatingAdd(int a, long long b) {
    // Summed as long long so that an int-sized amount cannot wrap before the clamp: 2147483647
    // plus 1 stays 2147483647.
    const long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

}  // namespace

std::optional<int> ParseDecimalAmount(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // The largest int, 2147483647, has ten digits. Longer text is refused even when it is only
    // padded with zeros, and a lone "+" is empty by now.
    if (text.empty() || text.size() > 10) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

std::string CoinData::StorageKey(std::string_view installKey) const {
    std::string key = property_.cryptoKey;
    key += installKey;
    key += CoinTypeName(type_);
    return key;
}

void CoinData::Load(std::string_view key) {
    key_ = std::string(key);
    const std::string storageKey = StorageKey();
    if (engine::GuardedPrefs::HasKey(storageKey)) {
        value_ = engine::GuardedPrefs::GetInt(storageKey, 0);
    } else {
        value_ = startValue_;
        // A start value of zero is not written, so the key stays absent until the first save.
        if (startValue_ != 0) Save();
    }
    Changed();
}

bool CoinData::Save() {
    if (engine::GuardedPrefs::SetInt(StorageKey(), value_)) return true;
    engine::Debug::LogError("the balance of " + std::string(CoinTypeName(type_)) + " could not be stored");
    return false;
}

void CoinData::Increase(int amount) {
    value_ = SaturatingAdd(value_, amount);
    Save();
    Changed();
}

bool CoinData::Increase(std::string_view amount) {
    std::optional<int> parsed = ParseDecimalAmount(amount);
    if (!parsed) {
        engine::Debug::LogWarning("coin amount is not a decimal number: \"" +
                                  std::string(amount.substr(0, 32)) + "\"");
        return false;
    }
    Increase(*parsed);
    return true;
}

void CoinData::Decrease(int amount) {
    // Widened before the negation, because the smallest int has no positive counterpart in int.
    value_ = SaturatingAdd(value_, -static_cast<long long>(amount));
    Save();
    Changed();
}

void CoinData::SetValue(int amount) {
    value_ = amount;
    Save();
    Changed();
}

bool CoinData::Compare(bool& isShort, int price) const {
    const int balance = value_;
    isShort = balance < price;
    return balance >= price;
}

void CoinData::Changed() {
    if (onChanged_) onChanged_(*this);
}

}  // namespace arena
