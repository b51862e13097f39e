/*
 * Turns the JSON a client sends about its fighter and upgrades into checked values and writes it
 * out again in a fixed form. Parsing checks shape and general limits, and a separate step compares
 * the fighter with the game's rules. Upgrades are checked and rewritten in one pass. Failures are
 * reported as a reason text rather than an exception, and the rewritten JSON holds only the known
 * keys, so anything extra a client adds is dropped.
 */
#include "FighterRecord.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <nlohmann/json.hpp>

namespace arena::server {
namespace {
using Json = nlohmann::json;

// Leaves out untouched on failure and puts the reason in why. A number written as 2.0 is refused,
// since JSON holds it as a floating value.
bool IntIn(const Json& j, const char* key, int lo, int hi, int& out, std::string& why) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) {
        why = std::string("\"") + key + "\" missing or not an integer";
        return false;
    }
    // Read in the wide type before the range check: 4294967296 squeezed into an int first could
    // turn into 0 and pass.
    const auto v = it->get<long long>();
    if (v < lo || v > hi) {
        why = std::string("\"") + key + "\" out of range";
        return false;
    }
    out = static_cast<int>(v);
    return true;
}
}  // namespace

std::optional<FighterRecord> ParseFighterRecord(std::string_view json, std::string& why) {
    // With exceptions switched off, bad JSON comes back as a discarded value, which the next line
    // tests.
    const Json j = Json::parse(json, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        why = "fighter record is not a JSON object";
        return std::nullopt;
    }
    FighterRecord r;
    auto data = j.find("data");
    if (data == j.end() || !data->is_string()) {
        why = "\"data\" missing or not a string";
        return std::nullopt;
    }
    r.data = data->get<std::string>();
    if (r.data.empty() || r.data.size() > kMaxFighterDataBytes) {
        why = "\"data\" empty or too long";
        return std::nullopt;
    }
    // Stops at the first bad field, so why describes that one.
    if (!IntIn(j, "characterTransformation", 0, kMaxFormIndex, r.form, why) ||
        !IntIn(j, "characterSkin", 0, kMaxSkinIndex, r.skin, why) ||
        !IntIn(j, "nicknameColor", 0, kMaxColourIndex, r.nicknameColor, why))
        return std::nullopt;
    return r;
}

// The ordered JSON type keeps the keys in the order they are added here, so equal records give
// equal text.
std::string FighterRecordJson(const FighterRecord& r) {
    nlohmann::ordered_json j;
    j["data"] = r.data;
    j["characterTransformation"] = r.form;
    j["characterSkin"] = r.skin;
    j["nicknameColor"] = r.nicknameColor;
    return j.dump();
}

// Returns an empty text when the record is acceptable. Data that starts with a brace has no entry
// to look up and is left to SpawnFighter's custom room branch.
std::string CheckFighterRecord(const FighterRecord& r, const GameRules& rules) {
    if (!r.data.empty() && r.data.front() == '{') return {};  // a custom fighter
    const GameRules::CharacterForms* c = rules.Character(r.data);
    if (!c) return "unknown character";
    // Indexes start at 0, so a character with 3 forms accepts 0, 1 and 2.
    if (r.form >= c->forms) return "form index beyond the character's forms";
    // A character listed with no skins is treated as having one, so skin 0 is still accepted.
    if (r.skin >= std::max(c->skins, 1)) return "skin index beyond the character's skins";
    return {};
}

// Without rules, only the entry's shape, the type range and the general value limit are checked,
// and a type may repeat. With rules, each type must be on sale, appear once and have a level
// within its steps.
std::optional<std::string> CanonicalUpgradeRecord(std::string_view json, std::string& why, const GameRules* rules) {
    const Json j = Json::parse(json, nullptr, false);
    if (j.is_discarded() || !j.is_array()) {
        why = "upgrade record is not a JSON array";
        return std::nullopt;
    }
    if (j.size() > kMaxUpgradeEntries) {
        why = "upgrade record has too many entries";
        return std::nullopt;
    }
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    std::set<int> seen;
    for (const Json& e : j) {
        if (!e.is_object()) {
            why = "upgrade entry is not an object";
            return std::nullopt;
        }
        int type = 0;
        if (!IntIn(e, "Type", 0, 7, type, why)) return std::nullopt;
        auto value = e.find("Value");
        if (value == e.end() || !value->is_number()) {
            why = "\"Value\" missing or not a number";
            return std::nullopt;
        }
        if (rules) {
            const int steps = rules->StepsOf(type);
            if (steps < 0) {
                why = "upgrade type " + std::to_string(type) + " is not sold";
                return std::nullopt;
            }
            if (!seen.insert(type).second) {
                why = "upgrade type " + std::to_string(type) + " appears twice";
                return std::nullopt;
            }
            const double level = value->get<double>();
            // A level must be a whole number, though it may be written as 2.0. With 3 steps, 0 to
            // 3 pass, while 1.5 and 4 are refused.
            if (!std::isfinite(level) || level < 0 || level > steps || level != std::floor(level)) {
                why = "upgrade type " + std::to_string(type) + " level beyond its " + std::to_string(steps) +
                      " steps";
                return std::nullopt;
            }
        }
        nlohmann::ordered_json entry;
        entry["Type"] = type;
        // Floating and integer values are kept apart so that each is written back as the kind it
        // came in.
        if (value->is_number_float()) {
            const double v = value->get<double>();
            if (!std::isfinite(v) || std::fabs(v) > 1e6) {
                why = "\"Value\" out of range";
                return std::nullopt;
            }
            entry["Value"] = v;
        } else {
            // An unsigned value above a million is replaced by 1000001 before conversion, because
            // a very large one would not fit a signed number. The range check that follows then
            // refuses it.
            const long long v = value->is_number_unsigned() && value->get<unsigned long long>() > 1000000ULL
                                    ? 1000001LL
                                    : value->get<long long>();
            if (v < -1000000 || v > 1000000) {
                why = "\"Value\" out of range";
                return std::nullopt;
            }
            entry["Value"] = v;
        }
        out.push_back(std::move(entry));
    }
    return out.dump();
}

}  // namespace arena::server
