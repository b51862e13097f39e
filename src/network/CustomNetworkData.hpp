#pragma once
// The compiled record of a customised fighter, carried in the fighter record's "data" field.
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/Json.hpp"

namespace arena {

/// A customised fighter: {"CustomizeData": "<JSON slot list>", "TechniqueData": "<JSON technique list>"}.
class CustomNetworkData {
public:
    CustomNetworkData() = default;
    /// A record of the two JSON list texts.
    CustomNetworkData(std::string customizeData, std::string techniqueData)
        : customizeData_(std::move(customizeData)), techniqueData_(std::move(techniqueData)) {}

    /// The JSON text of the slot list.
    const std::string& CustomizeData() const { return customizeData_; }
    /// The JSON text of the technique list.
    const std::string& TechniqueData() const { return techniqueData_; }

    /// The JSON form, both members in this order.
    engine::Json ToJson() const;
    std::string ToJsonText() const;
    /// Reads the JSON form; none when it is not an object whose two members are strings holding
    /// JSON arrays, or when it is longer than kMaxBytes.
    static std::optional<CustomNetworkData> FromJsonText(std::string_view text);

    /// Longest record accepted (it must fit the fighter record the server takes).
    static constexpr size_t kMaxBytes = 3072;

    bool operator==(const CustomNetworkData&) const = default;

private:
    std::string customizeData_;
    std::string techniqueData_;
};

}  // namespace arena
