/*
 * Turns a customised fighter's record into JSON text and back, and checks it against the limits of
 * a catalogue. Outside text goes through two stages: ReadCompiledRecord tests size, shape and
 * integer width, and CheckRecord then decides whether the numbers name anything the catalogue
 * offers. A record that was only read can therefore still hold an item or colour that does not
 * exist. ReadCatalogueBounds supplies the limits that CheckRecord and RandomRecord work from. The
 * readers report failure by returning none and putting the reason in `why`.
 */
#include "customisation/CustomRecord.hpp"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>

namespace arena::custom {
namespace {
using Json = nlohmann::json;
using Ordered = nlohmann::ordered_json;

// Does no range check of its own, so callers must pass a slot that SlotKnown accepts or loop
// within the limits. Type 1, layer 0 gives 1 * 2 + 0 = 2.
int SlotIndex(int type, int layer) { return type * kItemLayers + layer; }
bool SlotKnown(int type, int layer) { return type >= 0 && type < kItemTypes && layer >= 0 && layer < kItemLayers; }

// Reads the int members of one list element; members left out keep their value.
bool ReadInts(const Json& element, std::initializer_list<std::pair<const char*, int*>> members, std::string& why) {
    if (!element.is_object()) {
        why = "a list entry is not an object";
        return false;
    }
    // Fields are written as the loop goes, so a failure on a later member leaves earlier ones
    // already changed. Callers drop the whole result when this returns false.
    for (auto [key, field] : members) {
        auto it = element.find(key);
        if (it == element.end()) continue;
        // A number written with a fraction, such as 1.0, is parsed as floating point and refused
        // here even though its value is whole.
        if (!it->is_number_integer()) {
            why = std::string("\"") + key + "\" is not an integer";
            return false;
        }
        // The parser stores non-negative integers as unsigned, so they are compared as unsigned.
        // Read as a signed 64-bit value, 18446744073709551615 would turn into -1 and pass the
        // range test.
        const bool big = it->is_number_unsigned() ? it->get<std::uint64_t>() > INT32_MAX
                                                  : (it->get<std::int64_t>() < INT32_MIN || it->get<std::int64_t>() > INT32_MAX);
        if (big) {
            why = std::string("\"") + key + "\" is out of range";
            return false;
        }
        *field = it->get<int>();
    }
    return true;
}

// Shared first step of both list readers. The byte limit is applied before parsing to bound the
// work, the entry limit after it, because the count is known only then.
std::optional<Json> ParseArray(std::string_view json, std::size_t maxEntries, std::string& why) {
    if (json.size() > kMaxRecordBytes) {
        why = "list text too long";
        return std::nullopt;
    }
    // The last argument turns exceptions off: malformed text yields a discarded value, which the
    // next test catches together with valid JSON of another kind.
    Json j = Json::parse(json, nullptr, false);
    if (j.is_discarded() || !j.is_array()) {
        why = "list is not a JSON array";
        return std::nullopt;
    }
    if (j.size() > maxEntries) {
        why = "list has " + std::to_string(j.size()) + " entries, at most " + std::to_string(maxEntries) + " allowed";
        return std::nullopt;
    }
    return j;
}

}  // namespace

bool CatalogueBounds::HasItem(int type, int layer, int id) const {
    // Must come before the lookup, since an unknown slot would index outside the array of four id
    // lists.
    if (!SlotKnown(type, layer)) return false;
    const std::vector<int>& ids = itemIds[SlotIndex(type, layer)];
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::string SlotListJson(const std::vector<SlotChoice>& slots) {
    // The ordered JSON type prints members in the order they are added, where the plain one would
    // sort them by name and put Layer before Type. Starting from an explicit array makes an empty
    // list print as [] and not as null.
    Ordered list = Ordered::array();
    for (const SlotChoice& s : slots) {
        Ordered e;
        e["Type"] = s.Type;
        e["Layer"] = s.Layer;
        e["itemId"] = s.itemId;
        e["itemColor"] = s.itemColor;
        list.push_back(std::move(e));
    }
    return list.dump();
}

std::string TechniqueListJson(const std::vector<TechniqueChoice>& techniques) {
    Ordered list = Ordered::array();
    for (const TechniqueChoice& t : techniques) {
        Ordered e;
        e["techniqueId"] = t.techniqueId;
        e["techniqueColor"] = t.techniqueColor;
        list.push_back(std::move(e));
    }
    return list.dump();
}

// Both lists are embedded as strings, not as nested arrays, so their quotes are escaped in the
// outer text and a reader has to parse twice. An empty record gives
// {"CustomizeData":"[]","TechniqueData":"[]"}.
std::string CompiledRecordJson(const CompiledRecord& record) {
    Ordered j;
    j["CustomizeData"] = SlotListJson(record.slots);
    j["TechniqueData"] = TechniqueListJson(record.techniques);
    return j.dump();
}

std::optional<std::vector<SlotChoice>> ReadSlotList(std::string_view json, std::size_t maxEntries, std::string& why) {
    std::optional<Json> list = ParseArray(json, maxEntries, why);
    if (!list) return std::nullopt;
    std::vector<SlotChoice> out;
    for (const Json& e : *list) {
        // A fresh choice for each entry keeps a left-out member at 0 instead of inheriting the
        // value of the entry before it.
        SlotChoice c;
        if (!ReadInts(e, {{"Type", &c.Type}, {"Layer", &c.Layer}, {"itemId", &c.itemId}, {"itemColor", &c.itemColor}},
                      why))
            return std::nullopt;
        // Values are kept as read: a Type of -1 or 9 gets this far and is refused only by
        // CheckRecord.
        out.push_back(c);
    }
    return out;
}

std::optional<std::vector<TechniqueChoice>> ReadTechniqueList(std::string_view json, std::size_t maxEntries,
                                                              std::string& why) {
    std::optional<Json> list = ParseArray(json, maxEntries, why);
    if (!list) return std::nullopt;
    std::vector<TechniqueChoice> out;
    for (const Json& e : *list) {
        TechniqueChoice c;
        if (!ReadInts(e, {{"techniqueId", &c.techniqueId}, {"techniqueColor", &c.techniqueColor}}, why))
            return std::nullopt;
        out.push_back(c);
    }
    return out;
}

// Looks only at the first character that is not JSON whitespace and parses nothing. Text such as
// "{oops" returns true here and is refused later by ReadCompiledRecord; empty or blank text
// returns false.
bool LooksLikeCompiledRecord(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text[first] == '{';
}

std::optional<CompiledRecord> ReadCompiledRecord(std::string_view json, std::string& why) {
    if (json.size() > kMaxRecordBytes) {
        why = "compiled record is " + std::to_string(json.size()) + " bytes, at most " +
              std::to_string(kMaxRecordBytes) + " allowed";
        return std::nullopt;
    }
    const Json j = Json::parse(json, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        why = "compiled record is not a JSON object";
        return std::nullopt;
    }
    auto c = j.find("CustomizeData");
    auto t = j.find("TechniqueData");
    // The type tests guard the get_ref calls below, which throw when the value is not a string.
    if (c == j.end() || !c->is_string() || t == j.end() || !t->is_string()) {
        why = "\"CustomizeData\" or \"TechniqueData\" missing or not a string";
        return std::nullopt;
    }
    CompiledRecord record;
    // The text is passed as a view into `j`, without a copy; `j` stays alive until the function
    // returns, and the result holds only integers.
    auto slots = ReadSlotList(c->get_ref<const std::string&>(), kMaxSlotEntries, why);
    if (!slots) {
        // Puts the name of the list in front of the inner reason, for example "slot list: list has
        // 5 entries, at most 4 allowed".
        why = "slot list: " + why;
        return std::nullopt;
    }
    auto techniques = ReadTechniqueList(t->get_ref<const std::string&>(), kMaxTechniqueEntries, why);
    if (!techniques) {
        why = "technique list: " + why;
        return std::nullopt;
    }
    record.slots = std::move(*slots);
    record.techniques = std::move(*techniques);
    return record;
}

// Stops at the first fault, slots before techniques. Slots may be left out; only those present are
// checked.
std::string CheckRecord(const CompiledRecord& record, const CatalogueBounds& bounds) {
    bool seen[kItemTypes * kItemLayers] = {};
    for (const SlotChoice& s : record.slots) {
        const std::string slot = "slot " + std::to_string(s.Type) + "/" + std::to_string(s.Layer);
        // Has to precede the use of `seen`, whose four flags are indexed by slot. Type 2 would
        // otherwise reach index 4, one past the end.
        if (!SlotKnown(s.Type, s.Layer)) return slot + " does not exist";
        if (seen[SlotIndex(s.Type, s.Layer)]) return slot + " appears twice";
        seen[SlotIndex(s.Type, s.Layer)] = true;
        if (!bounds.HasItem(s.Type, s.Layer, s.itemId)) return slot + ": unknown item " + std::to_string(s.itemId);
        // Colours are indexes from 0, so a count of 3 allows 0, 1 and 2.
        if (s.itemColor < 0 || s.itemColor >= bounds.colourCount)
            return slot + ": colour " + std::to_string(s.itemColor) + " out of range";
    }
    if (static_cast<int>(record.techniques.size()) > bounds.maxTechniques)
        return std::to_string(record.techniques.size()) + " techniques, at most " +
               std::to_string(bounds.maxTechniques) + " allowed";
    for (const TechniqueChoice& t : record.techniques) {
        if (t.techniqueId < 0 || t.techniqueId >= bounds.techniqueCount)
            return "unknown technique " + std::to_string(t.techniqueId);
        if (t.techniqueColor < 0 || t.techniqueColor >= bounds.colourCount)
            return "technique colour " + std::to_string(t.techniqueColor) + " out of range";
    }
    return {};
}

// The same seed and bounds repeat the same fighter within one standard library. The generator's
// sequence is fixed by the C++ standard, but the results of the distribution and of the shuffle
// are not, so another library may choose differently.
CompiledRecord RandomRecord(const CatalogueBounds& bounds, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    CompiledRecord r;
    // The distribution includes both ends, hence count - 1. `count` must be at least 1, because an
    // upper end of -1 below a lower end of 0 is not a valid range.
    auto pick = [&random](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
    for (int type = 0; type < kItemTypes; ++type)
        for (int layer = 0; layer < kItemLayers; ++layer) {
            const std::vector<int>& ids = bounds.itemIds[SlotIndex(type, layer)];
            // Keeps both calls of `pick` below within its precondition. A skipped slot draws
            // nothing from the generator.
            if (ids.empty() || bounds.colourCount <= 0) continue;
            // Braced values are evaluated from left to right, so the item is drawn before the
            // colour; swapping them would change the result of a given seed.
            r.slots.push_back({type, layer, ids[static_cast<size_t>(pick(static_cast<int>(ids.size())))],
                               pick(bounds.colourCount)});
        }
    // Shuffling all indexes and keeping the first few gives different techniques without testing
    // for repeats. With 5 techniques and a maximum of 3, the numbers 0 to 4 are shuffled and the
    // first three taken. The max with 0 stops a negative count from becoming a huge unsigned size.
    std::vector<int> techniques(static_cast<size_t>(std::max(bounds.techniqueCount, 0)));
    for (size_t i = 0; i < techniques.size(); ++i) techniques[i] = static_cast<int>(i);
    std::shuffle(techniques.begin(), techniques.end(), random);
    const size_t keep = std::min(techniques.size(), static_cast<size_t>(std::max(bounds.maxTechniques, 0)));
    for (size_t i = 0; i < keep; ++i) r.techniques.push_back({techniques[i], 0});
    return r;
}

// Takes only what checking needs: item ids per slot, the lengths of the colour and technique
// lists, the technique limit and the room code. The contents of the colour and technique entries
// are not looked at.
std::optional<CatalogueBounds> ReadCatalogueBounds(std::string_view json, std::string& why) {
    const Json j = Json::parse(json, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        why = "the customisation catalogue is not a JSON object";
        return std::nullopt;
    }
    CatalogueBounds b;
    auto slots = j.find("slots");
    auto colours = j.find("colours");
    auto techniques = j.find("techniques");
    auto most = j.find("maxTechniques");
    if (slots == j.end() || !slots->is_array() || colours == j.end() || !colours->is_array() ||
        techniques == j.end() || !techniques->is_array() || most == j.end() || !most->is_number_integer()) {
        why = "\"slots\", \"colours\", \"techniques\" (arrays) and \"maxTechniques\" (integer) are needed";
        return std::nullopt;
    }
    for (const Json& slot : *slots) {
        // Starting at -1 makes a missing Type or Layer fail SlotKnown; starting at 0 would
        // silently file the items under slot 0/0.
        int type = -1, layer = -1;
        if (!ReadInts(slot, {{"Type", &type}, {"Layer", &layer}}, why)) return std::nullopt;
        auto items = slot.find("items");
        if (!SlotKnown(type, layer) || items == slot.end() || !items->is_array()) {
            why = "a slot has no known Type and Layer or no \"items\" array";
            return std::nullopt;
        }
        for (const Json& item : *items) {
            int id = -1;
            if (!ReadInts(item, {{"id", &id}}, why)) return std::nullopt;
            b.itemIds[SlotIndex(type, layer)].push_back(id);
        }
    }
    b.colourCount = static_cast<int>(colours->size());
    b.techniqueCount = static_cast<int>(techniques->size());
    // A larger limit is lowered, not refused: 12 becomes 8, the most entries ReadCompiledRecord
    // accepts.
    b.maxTechniques = std::clamp(most->get<int>(), 0, static_cast<int>(kMaxTechniqueEntries));
    auto code = j.find("roomGameType");
    // The order matters: the string test must pass before get_ref may be called on the value.
    if (code == j.end() || !code->is_string() || code->get_ref<const std::string&>().empty()) {
        why = "\"roomGameType\" (the game-type code of custom rooms) is needed";
        return std::nullopt;
    }
    b.roomGameType = code->get<std::string>();
    return b;
}

}  // namespace arena::custom
