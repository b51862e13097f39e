#pragma once
// One currency balance and the authored record of its currency.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/PurchaseData.hpp"
#include "platform/core/Math.hpp"
#include "platform/prefs/Guarded.hpp"

namespace arena {

/// The authored record of one currency.
struct CoinProperty {
    /// The currency's authored number.
    int32_t id = 0;
    /// The authored prefix of the currency's storage key (part of a key name, not a cipher key).
    std::string cryptoKey;
    /// Picture of the currency shown beside prices and balances (art descriptor name).
    std::string icon;
    /// Colour of the currency.
    engine::Color Color;

    int32_t Id() const { return id; }
    const std::string& CryptoKey() const { return cryptoKey; }
    const std::string& Icon() const { return icon; }
};

/// One balance, stored in the guarded preferences under prefix + install key + currency name.
class CoinData {
public:
    CoinData() = default;
    CoinData(std::string name, CoinType type, CoinProperty property, int startValue = 0)
        : name_(std::move(name)), property_(std::move(property)), type_(type), startValue_(startValue) {}

    const std::string& Name() const { return name_; }
    int Value() const { return value_; }
    int GetValue() const { return value_; }
    int ValueToFind() const { return value_; }
    const CoinProperty& Property() const { return property_; }
    CoinType Type() const { return type_; }
    /// The install key remembered at load (empty before).
    const std::string& Key() const { return key_; }
    /// The balance a new installation starts with (written when nothing is stored yet).
    int StartValue() const { return startValue_; }

    /// The preference key of this balance for an install key.
    std::string StorageKey(std::string_view installKey) const;
    /// The preference key of this balance for the remembered install key.
    std::string StorageKey() const { return StorageKey(key_); }

    /// Remembers `key` and reads the stored balance (the start value, saved, when nothing is stored).
    void Load(std::string_view key);
    /// Stores the balance; false (logged) when the store refused it.
    bool Save();
    /// Adds `amount` (saturating at the int range) and saves.
    void Increase(int amount);
    /// Adds an amount received as decimal text and saves; text that is not a non-negative decimal
    /// integer in range is refused (logged, balance unchanged) and gives false.
    bool Increase(std::string_view amount);
    /// Subtracts `amount` (saturating at the int range; no lower bound otherwise) and saves.
    void Decrease(int amount);
    /// Sets the balance and saves.
    void SetValue(int amount);
    /// True when the balance covers `price`; `isShort` tells the opposite.
    bool Compare(bool& isShort, int price) const;

    /// Called after every change of the balance (the manager's change notification).
    void SetChangeCallback(std::function<void(const CoinData&)> callback) {
        onChanged_ = std::move(callback);
    }

private:
    void Changed();

    std::string name_;
    engine::GuardedInt value_;
    CoinProperty property_;
    CoinType type_ = CoinType::Yellow;
    std::string key_;
    int startValue_ = 0;
    std::function<void(const CoinData&)> onChanged_;
};

/// Parses a non-negative decimal integer that fits an int (an optional leading '+' is accepted).
std::optional<int> ParseDecimalAmount(std::string_view text);

}  // namespace arena
