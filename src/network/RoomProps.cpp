/*
 * Converts room records to and from JSON with short keys. Reading is strict: each key must be
 * present with the right type, and a single bad field rejects the whole record. Lists are more
 * tolerant, since ListFromJsonText skips a bad record and keeps the others.
 */
#include "network/RoomProps.hpp"

#include "platform/core/Log.hpp"

namespace arena {
namespace {

// Reads typed fields and remembers the first problem. Once one is set, later reads return false
// without touching their output, so the reported reason is the first failure. It holds a
// reference, so the JSON value must outlive it.
struct Reader {
    const engine::Json& j;
    std::string problem;

    bool Text(const char* key, std::string& out) {
        if (!problem.empty()) return false;
        auto it = j.find(key);
        if (it == j.end() || !it->is_string()) return Fail(key, "a string");
        const auto& s = it->get_ref<const std::string&>();
        // The limit counts bytes, not characters, and a text of exactly kMaxTextBytes is accepted.
        if (s.size() > RoomProps::kMaxTextBytes) return Fail(key, "a shorter string");
        out = s;
        return true;
    }
    bool Int(const char* key, int& out) {
        if (!problem.empty()) return false;
        auto it = j.find(key);
        if (it == j.end() || !it->is_number_integer()) return Fail(key, "an integer");
        // The value is read wide and checked before it is narrowed: 2147483647 passes, while
        // 2147483648 is refused instead of wrapping to a negative number.
        const auto v = it->get<long long>();
        if (v < -2147483648LL || v > 2147483647LL) return Fail(key, "a 32-bit integer");
        out = static_cast<int>(v);
        return true;
    }
    bool Bool(const char* key, bool& out) {
        if (!problem.empty()) return false;
        auto it = j.find(key);
        if (it == j.end() || !it->is_boolean()) return Fail(key, "true or false");
        out = it->get<bool>();
        return true;
    }
    bool Fail(const char* key, const char* expected) {
        problem = std::string("\"") + key + "\" must be " + expected;
        return false;
    }
};

}  // namespace

// The keys and types must stay in step with FromJson, which requires all of them; a key renamed on
// one side only makes every record unreadable.
engine::Json RoomProps::ToJson() const {
    engine::Json j;
    j["N"] = roomName;
    j["P"] = roomPassword;
    j["GM"] = roomGameMode;
    j["MT"] = roomMatch;
    j["CT"] = roomCharacterType;
    j["M"] = roomMap;
    j["ID"] = groupID;
    j["MP"] = roomMaxPlayers;
    j["CP"] = roomCurrentPlayers;
    j["CF"] = roomCanFly;
    j["G"] = roomGadgets;
    j["O"] = roomBrakka;
    j["GT"] = roomGameType;
    j["V"] = roomApostaValue;
    j["DT"] = roomDiamondType;
    return j;
}

std::string RoomProps::ToJsonText() const { return engine::ToJsonText(ToJson()); }

std::optional<RoomProps> RoomProps::FromJson(const engine::Json& json, std::string* why) {
    if (!json.is_object()) {
        if (why) *why = "a room record must be a JSON object";
        return std::nullopt;
    }
    RoomProps r;
    Reader in{json, {}};
    // The chain stops at the first field that fails. Its own result is not needed, because the
    // reader's problem text tells whether it got through. A partly filled record is never
    // returned.
    in.Text("N", r.roomName) && in.Text("P", r.roomPassword) && in.Text("GM", r.roomGameMode) &&
        in.Text("MT", r.roomMatch) && in.Text("CT", r.roomCharacterType) && in.Int("M", r.roomMap) &&
        in.Int("ID", r.groupID) && in.Int("MP", r.roomMaxPlayers) && in.Int("CP", r.roomCurrentPlayers) &&
        in.Bool("CF", r.roomCanFly) && in.Bool("G", r.roomGadgets) && in.Bool("O", r.roomBrakka) &&
        in.Text("GT", r.roomGameType) && in.Int("V", r.roomApostaValue) && in.Int("DT", r.roomDiamondType);
    if (!in.problem.empty()) {
        if (why) *why = in.problem;
        return std::nullopt;
    }
    return r;
}

std::optional<RoomProps> RoomProps::FromJsonText(std::string_view text, std::string* why) {
    std::optional<engine::Json> j = engine::ParseJson(text);
    if (!j) {
        if (why) *why = "not valid JSON";
        return std::nullopt;
    }
    return FromJson(*j, why);
}

std::optional<std::vector<RoomProps>> RoomProps::ListFromJsonText(std::string_view text) {
    std::optional<engine::Json> j = engine::ParseJson(text);
    if (!j || !j->is_array()) {
        engine::Debug::LogWarning("room list dropped: not a JSON array");
        return std::nullopt;
    }
    std::vector<RoomProps> out;
    for (const engine::Json& item : *j) {
        // The limit counts accepted records, so skipped ones use up no place. The check comes
        // before the next record is parsed, so a list of exactly kMaxListedRooms good records
        // gives no warning.
        if (out.size() >= kMaxListedRooms) {
            engine::Debug::LogWarning("room list cut at " + std::to_string(kMaxListedRooms) + " rooms");
            break;
        }
        std::string why;
        if (auto r = FromJson(item, &why)) {
            out.push_back(std::move(*r));
        } else {
            engine::Debug::LogWarning("room record skipped: " + why);
        }
    }
    // An array without a usable record gives an empty list, which callers can tell apart from the
    // nullopt of a text that is no array.
    return out;
}

}  // namespace arena
