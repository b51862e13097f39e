#pragma once
// The authored upgrade catalogue, the per-character levels and the upgrade record sent to the server.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Attributes.hpp"
#include "catalogue/ISlot.hpp"
#include "catalogue/PurchaseData.hpp"
#include "platform/json/Json.hpp"

namespace arena {

/// One purchasable step of an upgrade.
class UpgradeInternal : public IGlobalPurchaseData {
public:
    /// Price, currency and purchase path of the step.
    GlobalPurchaseData purchaseSettings;

    const GlobalPurchaseData& PurchaseSettings() const override { return purchaseSettings; }
};

/// One authored upgrade: the attribute it raises, its steps and the gain per level.
class Upgrade : public ISlot {
public:
    /// Display name (also the slot's description).
    std::string Name;
    /// Prefix of the storage key of this upgrade's levels (followed by the character id).
    std::string Key;
    /// The attribute raised.
    AttributeType Type = AttributeType::Power;
    /// Picture (the slot's icon).
    std::string icon;
    /// Entry n holds the price of going from level n to level n + 1.
    std::vector<UpgradeInternal> Data;
    /// The attribute gain per level.
    float factor = 0.0f;

    /// Number of purchasable steps.
    int Max() const { return static_cast<int>(Data.size()); }
    /// The gain per level.
    float Factor() const { return factor; }
    std::string Icon() const override { return icon; }
    std::string Description() const override { return Name; }
};

/// The level of one attribute for the selected character.
class UpgradeData {
public:
    /// Power, level 0.
    UpgradeData() = default;
    /// Level `value` of `type`.
    UpgradeData(AttributeType type, int value) : _type(type), _value(value) {}

    /// The attribute.
    AttributeType Type() const { return _type; }
    /// Sets the attribute.
    void SetType(AttributeType type) { _type = type; }
    /// The number of steps bought.
    int Value() const { return _value; }
    /// Sets the number of steps bought.
    void SetValue(int value) { _value = value; }
    /// Sets the level.
    void OverrideValue(int value) { _value = value; }

private:
    AttributeType _type = AttributeType::Power;
    int _value = 0;
};

/// One element of the gains list or of the upgrade record.
class UpgradeFactor {
public:
    /// Power, 0 (the JSON reader's starting point).
    UpgradeFactor() = default;
    /// `value` for `type`.
    UpgradeFactor(AttributeType type, float value) : _type(type), _value(value) {}

    /// The attribute.
    AttributeType Type() const { return _type; }
    /// Sets the attribute.
    void SetType(AttributeType type) { _type = type; }
    /// The gain or the level.
    float Value() const { return _value; }
    /// Sets the gain or the level.
    void SetValue(float value) { _value = value; }

    /// Same type and value.
    bool operator==(const UpgradeFactor&) const = default;

private:
    AttributeType _type = AttributeType::Power;
    float _value = 0.0f;
};

/// Most elements an upgrade record received from the network may hold.
inline constexpr size_t kMaxUpgradeRecordElements = 64;

/// The record's JSON form: [{"Type": <int>, "Value": <float>}, ...] in list order.
engine::Json UpgradeRecordToJson(const std::vector<UpgradeFactor>& record);
/// The record's JSON text, e.g. [{"Type":0,"Value":2.0},{"Type":1,"Value":0.0}].
std::string UpgradeRecordToText(const std::vector<UpgradeFactor>& record);
/// Reads a received record. Nullopt (with a log line) for anything that is not an array of at most
/// kMaxUpgradeRecordElements objects with a defined "Type" and a finite, non-negative "Value".
std::optional<std::vector<UpgradeFactor>> ParseUpgradeRecord(std::string_view text);
/// Bounds a record of levels to what can be bought: one entry per attribute (the first kept), each
/// level a whole number from 0 to `stepsOf(type)` (an attribute without an upgrade, −1, gets 0).
/// `changed` tells whether anything had to be cut.
std::vector<UpgradeFactor> BoundUpgradeRecord(const std::vector<UpgradeFactor>& record,
                                              const std::function<int(AttributeType)>& stepsOf, bool* changed = nullptr);

}  // namespace arena
