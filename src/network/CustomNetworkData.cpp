/*
 * Stores two JSON lists as strings inside one JSON object, and rebuilds a record only from text
 * that passes the size and shape checks.
 */
#include "network/CustomNetworkData.hpp"

namespace arena {
namespace {
bool IsArrayText(const engine::Json& member) {
    if (!member.is_string()) return false;
    // The string's content is parsed a second time: "[]" passes, "{}" does not.
    std::optional<engine::Json> inner = engine::ParseJson(member.get_ref<const std::string&>());
    return inner && inner->is_array();
}
}  // namespace

engine::Json CustomNetworkData::ToJson() const {
    engine::Json j;
    j["CustomizeData"] = customizeData_;
    j["TechniqueData"] = techniqueData_;
    return j;
}

std::string CustomNetworkData::ToJsonText() const { return engine::ToJsonText(ToJson()); }

std::optional<CustomNetworkData> CustomNetworkData::FromJsonText(std::string_view text) {
    // Tested before parsing, so overlong text costs no parse.
    if (text.size() > kMaxBytes) return std::nullopt;
    std::optional<engine::Json> j = engine::ParseJson(text);
    if (!j || !j->is_object()) return std::nullopt;
    auto c = j->find("CustomizeData");
    auto t = j->find("TechniqueData");
    // The end tests come first, so a missing member is never dereferenced.
    if (c == j->end() || t == j->end() || !IsArrayText(*c) || !IsArrayText(*t)) return std::nullopt;
    return CustomNetworkData(c->get<std::string>(), t->get<std::string>());
}

}  // namespace arena
