/*
 * Loads the authored maps, upgrades and characters from JSON files and answers lookups on them.
 * Loading fills a local set of rules, file by file, and hands it over only at the end, so a failed
 * load leaves the caller's rules as they were. Maps and upgrades are strict, where one bad entry
 * fails the load, while the character catalogue skips what it cannot use and needs only one
 * character in the end.
 */
#include "GameRules.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace arena::server {
namespace {
using Json = nlohmann::json;

// 8 MiB, that is 8,388,608 bytes; a file of exactly that size is still read.
constexpr std::uintmax_t kMaxDataFileBytes = 8u << 20;

// Looks at the size before reading, so an oversized file is not pulled into memory.
bool ReadJson(const std::filesystem::path& path, Json& out, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "cannot read " + path.string();
        return false;
    }
    if (size > kMaxDataFileBytes) {
        error = path.string() + " is too large";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The last argument turns parse exceptions off; bad text gives a discarded value instead,
    // tested on the next line.
    out = Json::parse(text.str(), nullptr, false);
    if (out.is_discarded() || !out.is_object()) {
        error = path.string() + " is not a JSON object";
        return false;
    }
    return true;
}

// The key is looked up only after contains, since operator[] on a const object must not be given
// an absent key.
bool IsNumber(const Json& j, const char* key) { return j.is_object() && j.contains(key) && j[key].is_number(); }

// Widens area by every authored place of a map that a fighter can stand on, fall into or start at.
bool ReadArea(const Json& m, GameRules::MapArea& area) {
    // Becomes true with the first finite point. If it stays false the map gets no area, and AreaOf
    // returns null for it.
    bool any = false;
    auto take = [&](double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        // The first point replaces the zeroed area, so the origin does not count by itself: a
        // first point of (40, 5) gives 40 to 40, not 0 to 40.
        if (!any) area = {x, x, y, y};
        area.minX = std::min(area.minX, x);
        area.maxX = std::max(area.maxX, x);
        area.minY = std::min(area.minY, y);
        area.maxY = std::max(area.maxY, y);
        any = true;
    };
    if (IsNumber(m, "Min_x") && IsNumber(m, "Max_x")) {
        // The camera's two ends are taken at this height, or at height 0 when the map has none.
        const double y = IsNumber(m, "cameraLimite") ? m["cameraLimite"].get<double>() : 0.0;
        take(m["Min_x"].get<double>(), y);
        take(m["Max_x"].get<double>(), y);
    }
    auto level = m.find("level");
    if (level == m.end() || !level->is_object()) return any;
    if (auto blocks = level->find("blocks"); blocks != level->end() && blocks->is_array())
        for (const Json& b : *blocks) {
            if (!IsNumber(b, "x") || !IsNumber(b, "y")) continue;
            const double x = b["x"].get<double>(), y = b["y"].get<double>();
            // x and y are treated as the block's centre, so half the size goes to each side: x 10
            // with w 4 spans 8 to 12. A negative size counts by its magnitude, and an absent one
            // as 0.
            const double w = IsNumber(b, "w") ? std::abs(b["w"].get<double>()) / 2 : 0.0;
            const double h = IsNumber(b, "h") ? std::abs(b["h"].get<double>()) / 2 : 0.0;
            take(x - w, y - h);
            take(x + w, y + h);
        }
    for (const char* key : {"killZones", "spawnPoints"}) {
        auto list = level->find(key);
        if (list == level->end() || !list->is_array()) continue;
        for (const Json& e : *list) {
            if (!e.is_array()) continue;
            // Each entry is a flat run of x, y pairs. The bound drops an odd last number: [1, 2,
            // 3, 4, 5] gives (1, 2) and (3, 4).
            for (std::size_t i = 0; i + 1 < e.size(); i += 2)
                if (e[i].is_number() && e[i + 1].is_number()) take(e[i].get<double>(), e[i + 1].get<double>());
        }
    }
    return any;
}

bool ReadMaps(const Json& j, GameRules& r, std::string& error) {
    auto maps = j.find("maps");
    if (maps == j.end() || !maps->is_array() || maps->empty()) {
        error = "maps.json has no \"maps\" list";
        return false;
    }
    for (const Json& m : *maps) {
        if (!m.is_object() || !m.contains("id") || !m["id"].is_number_integer()) {
            error = "maps.json: a map without an integer \"id\"";
            return false;
        }
        // The id counts as authored even when no area follows, so HasMap can be true while AreaOf
        // gives null.
        r.maps.insert(m["id"].get<int>());
        GameRules::MapArea area;
        if (ReadArea(m, area)) r.areas[m["id"].get<int>()] = area;
    }
    return true;
}

bool ReadUpgrades(const Json& j, GameRules& r, std::string& error) {
    auto upgrades = j.find("upgrades");
    if (upgrades == j.end() || !upgrades->is_array()) {
        error = "upgrades.json has no \"upgrades\" list";
        return false;
    }
    for (const Json& u : *upgrades) {
        if (!u.is_object() || !u.contains("Type") || !u["Type"].is_number_integer() || !u.contains("Data") ||
            !u["Data"].is_array()) {
            error = "upgrades.json: an upgrade without \"Type\" or \"Data\"";
            return false;
        }
        // The steps are the number of entries in "Data"; if a type appears twice, the later one
        // wins.
        r.upgradeSteps[u["Type"].get<int>()] = static_cast<int>(u["Data"].size());
    }
    return true;
}

void ReadCharacters(const Json& j, GameRules& r) {
    auto characters = j.find("characters");
    if (characters == j.end() || !characters->is_array()) return;
    for (const Json& c : *characters) {
        if (!c.is_object() || !c.contains("id") || !c["id"].is_string()) continue;
        GameRules::CharacterForms forms;
        if (auto data = c.find("Data"); data != c.end() && data->is_array()) {
            // A character without a "Data" list is still recorded, with 0 forms and 0 skins. Skins
            // take the largest count over the forms: forms with 3 and 5 skins give 5.
            forms.forms = static_cast<int>(data->size());
            for (const Json& form : *data)
                if (form.is_object() && form.contains("skinData") && form["skinData"].is_array())
                    forms.skins = std::max(forms.skins, static_cast<int>(form["skinData"].size()));
        }
        r.characters[c["id"].get<std::string>()] = forms;
    }
}
}  // namespace

// The pointer leads into the map held by these rules, so it must not be kept once the rules are
// replaced.
const GameRules::MapArea* GameRules::AreaOf(int map) const {
    auto it = areas.find(map);
    return it == areas.end() ? nullptr : &it->second;
}

// −1 keeps an unknown type apart from a known upgrade with an empty list, which has 0 steps.
int GameRules::StepsOf(int type) const {
    auto it = upgradeSteps.find(type);
    return it == upgradeSteps.end() ? -1 : it->second;
}

const GameRules::CharacterForms* GameRules::Character(const std::string& id) const {
    auto it = characters.find(id);
    return it == characters.end() ? nullptr : &it->second;
}

bool LoadGameRules(const std::string& folder, GameRules& out, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path root(folder);
    GameRules r;
    Json j;
    // Each read overwrites j, so one value serves for all the files in turn.
    if (!ReadJson(root / "maps.json", j, error) || !ReadMaps(j, r, error)) return false;
    if (!ReadJson(root / "upgrades.json", j, error) || !ReadUpgrades(j, r, error)) return false;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception; the code is tested after the loop.
    for (const auto& entry : fs::directory_iterator(root / "catalogue", ec)) {
        if (entry.path().extension() != ".json") continue;
        // An unreadable catalogue file is passed over and its reason dropped; only a catalogue
        // that yields no character fails the load.
        std::string ignored;
        if (ReadJson(entry.path(), j, ignored)) ReadCharacters(j, r);
    }
    if (ec || r.characters.empty()) {
        error = "no character catalogue under " + (root / "catalogue").string();
        return false;
    }
    out = std::move(r);
    return true;
}

}  // namespace arena::server
