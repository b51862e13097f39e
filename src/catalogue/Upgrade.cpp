/*
 * Converts upgrade records to and from JSON and cuts received levels down to what can be bought.
 * Parsing checks only the form of a record: repeated attributes and fractional levels pass it, and
 * BoundUpgradeRecord settles them afterwards against the step counts its caller supplies. Both
 * return new lists and leave their input unchanged.
 */
#include "catalogue/Upgrade.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.hpp"

namespace arena {

engine::Json UpgradeRecordToJson(const std::vector<UpgradeFactor>& record) {
    engine::Json array = engine::Json::array();
    for (const auto& f : record) {
        engine::Json element = engine::Json::object();
        element["Type"] = static_cast<int32_t>(f.Type());
        element["Value"] = static_cast<double>(f.Value());
        array.push_back(std::move(element));
    }
    return array;
}

std::string UpgradeRecordToText(const std::vector<UpgradeFactor>& record) {
    return engine::ToJsonText(UpgradeRecordToJson(record));
}

// The first bad element drops the whole record, so a caller gets either every element or nullopt.
// An empty array is valid and gives an empty record.
std::optional<std::vector<UpgradeFactor>> ParseUpgradeRecord(std::string_view text) {
    auto fail = [](const char* why) -> std::optional<std::vector<UpgradeFactor>> {
        engine::Debug::LogWarning(std::string("upgrade record dropped: ") + why);
        return std::nullopt;
    };
    auto doc = engine::ParseJson(text);
    if (!doc) return fail("not JSON");
    if (!doc->is_array()) return fail("not an array");
    if (doc->size() > kMaxUpgradeRecordElements) return fail("too many elements");
    std::vector<UpgradeFactor> record;
    record.reserve(doc->size());
    for (const auto& element : *doc) {
        if (!element.is_object()) return fail("an element is not an object");
        auto type = element.find("Type");
        auto value = element.find("Value");
        if (type == element.end() || value == element.end()) return fail("an element lacks \"Type\" or \"Value\"");
        if (!type->is_number_integer()) return fail("\"Type\" is not an integer");
        // Checked as a 64-bit number before the cast to AttributeType, so a large value cannot be
        // narrowed into a valid type.
        const auto t = type->get<int64_t>();
        if (t < 0 || t >= kAttributeTypeCount) return fail("\"Type\" is not an attribute type");
        if (!value->is_number()) return fail("\"Value\" is not a number");
        const double v = value->get<double>();
        if (!std::isfinite(v) || v < 0.0 || v > 1.0e6) return fail("\"Value\" is not a level");
        record.emplace_back(static_cast<AttributeType>(t), static_cast<float>(v));
    }
    return record;
}

std::vector<UpgradeFactor> BoundUpgradeRecord(const std::vector<UpgradeFactor>& record,
                                              const std::function<int(AttributeType)>& stepsOf, bool* changed) {
    std::vector<UpgradeFactor> out;
    out.reserve(record.size());
    bool cut = false;
    for (const UpgradeFactor& f : record) {
        const bool seen = std::any_of(out.begin(), out.end(), [&](const UpgradeFactor& o) { return o.Type() == f.Type(); });
        if (seen) {
            cut = true;
            continue;
        }
        // The outer max turns −1 steps into 0, since std::clamp needs an upper bound no lower than
        // its lower one. Without `stepsOf`, every level becomes 0.
        const float steps = static_cast<float>(std::max(stepsOf ? stepsOf(f.Type()) : 0, 0));
        // With 5 steps, 2.7 becomes 2, 9 becomes 5 and NaN becomes 0; each differs from its input,
        // so `cut` is set.
        const float level = std::clamp(std::floor(std::isfinite(f.Value()) ? f.Value() : 0.0f), 0.0f, steps);
        if (level != f.Value()) cut = true;
        out.emplace_back(f.Type(), level);
    }
    if (changed) *changed = cut;
    return out;
}

}  // namespace arena
