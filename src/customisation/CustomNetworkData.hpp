#pragma once
// The compiled record of a customised fighter, carried in the fighter record's "data" field
// (header only: the customisation manager makes it, the room sends it).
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
    engine::Json ToJson() const {
        engine::Json j;
        j["CustomizeData"] = customizeData_;
        j["TechniqueData"] = techniqueData_;
        return j;
    }
    std::string ToJsonText() const { return engine::ToJsonText(ToJson()); }
    /// Reads the JSON form; none when it is not an object whose two members are strings holding
    /// JSON arrays, or when it is longer than kMaxBytes.
    static std::optional<CustomNetworkData> FromJsonText(std::string_view text) {
        if (text.size() > kMaxBytes) return std::nullopt;
        std::optional<engine::Json> j = engine::ParseJson(text);
        if (!j || !j->is_object()) return std::nullopt;
        auto c = j->find("CustomizeData");
        auto t = j->find("TechniqueData");
        if (c == j->end() || t == j->end() || !IsArrayText(*c) || !IsArrayText(*t)) return std::nullopt;
        return CustomNetworkData(c->get<std::string>(), t->get<std::string>());
    }

    /// Longest record accepted (it must fit the fighter record the server takes).
    static constexpr size_t kMaxBytes = 3072;

    bool operator==(const CustomNetworkData&) const = default;

private:
    static bool IsArrayText(const engine::Json& member) {
        if (!member.is_string()) return false;
        std::optional<engine::Json> inner = engine::ParseJson(member.get_ref<const std::string&>());
        return inner && inner->is_array();
    }

    std::string customizeData_;
    std::string techniqueData_;
};

}  // namespace arena
