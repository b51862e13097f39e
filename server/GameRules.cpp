#include "GameRules.hpp"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace arena::server {
namespace {
using Json = nlohmann::json;

constexpr std::uintmax_t kMaxDataFileBytes = 8u << 20;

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
    out = Json::parse(text.str(), nullptr, false);
    if (out.is_discarded() || !out.is_object()) {
        error = path.string() + " is not a JSON object";
        return false;
    }
    return true;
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
        r.maps.insert(m["id"].get<int>());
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
            forms.forms = static_cast<int>(data->size());
            for (const Json& form : *data)
                if (form.is_object() && form.contains("skinData") && form["skinData"].is_array())
                    forms.skins = std::max(forms.skins, static_cast<int>(form["skinData"].size()));
        }
        r.characters[c["id"].get<std::string>()] = forms;
    }
}
}  // namespace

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
    if (!ReadJson(root / "maps.json", j, error) || !ReadMaps(j, r, error)) return false;
    if (!ReadJson(root / "upgrades.json", j, error) || !ReadUpgrades(j, r, error)) return false;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root / "catalogue", ec)) {
        if (entry.path().extension() != ".json") continue;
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
