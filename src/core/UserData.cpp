/*
 * Holds the player's fighter choice in memory, mirrors it in the guarded preferences and packs it
 * into the record for the game server. Init makes sure a character id is stored and then loads the
 * profile. The character has to be selected first, because the form is stored per character id,
 * while skin and nickname colour have one key each for the whole profile. SelectCharacter changes
 * memory only, whereas OverrideCharacter also saves.
 */
#include "core/UserData.hpp"

#include "catalogue/Database.hpp"
#include "catalogue/UpgradeManager.hpp"
#include "platform/core/Log.hpp"
#include "platform/prefs/Prefs.hpp"

namespace arena {
namespace {
constexpr const char* kCurrentCharacter = "currentCharacter";
constexpr const char* kTransformationPrefix = "Transformacao";
constexpr const char* kSkin = "currentCharacterSkin";
constexpr const char* kNicknameColor = "nicknameColor";
}  // namespace

engine::Json UserNetworkData::ToJson() const {
    engine::Json j;
    j["data"] = data;
    j["characterTransformation"] = characterTransformation;
    j["characterSkin"] = characterSkin;
    j["nicknameColor"] = nicknameColor;
    return j;
}

std::string UserNetworkData::ToJsonText() const { return engine::ToJsonText(ToJson()); }

// One known member of the wrong type rejects the whole record, not just that member; unknown
// members are ignored.
std::optional<UserNetworkData> UserNetworkData::FromJsonText(std::string_view text) {
    auto j = engine::ParseJson(text);
    if (!j || !j->is_object()) return std::nullopt;
    UserNetworkData d;
    // Members missing from the text keep their defaults, as the JSON reader of the game does.
    auto str = j->find("data");
    if (str != j->end()) {
        if (!str->is_string()) return std::nullopt;
        d.data = str->get<std::string>();
    }
    for (auto [key, field] : {std::pair{"characterTransformation", &d.characterTransformation},
                              std::pair{"characterSkin", &d.characterSkin},
                              std::pair{"nicknameColor", &d.nicknameColor}}) {
        auto it = j->find(key);
        if (it == j->end()) continue;
        // Read as 64 bits so that the int range can be tested before narrowing: 2147483648 rejects
        // the record instead of wrapping.
        if (!it->is_number_integer() || it->get<int64_t>() < INT32_MIN || it->get<int64_t>() > INT32_MAX)
            return std::nullopt;
        *field = it->get<int>();
    }
    return d;
}

void UserData::Init() {
    if (!engine::GuardedPrefs::HasKey(kCurrentCharacter)) SaveCharacter(kDefaultCharacter);
    LoadCharacter();
}

void UserData::LoadCharacter() {
    std::string stored = engine::GuardedPrefs::GetString(kCurrentCharacter, "");
    SelectCharacter(stored);
    // Tests the selection, not the lookup: a failed lookup keeps an earlier selection, and then no
    // fallback is needed. Without a database the default could not be found either, so it is not
    // tried.
    if (!selectedCharacter_ && database) {
        // A stored id the catalogue no longer has (a removed or renamed character): play the default
        // character this run, and keep the stored id so a catalogue that brings it back restores it.
        engine::Debug::LogWarning("stored character \"" + stored + "\" is not in the catalogue; using \"" +
                                  kDefaultCharacter + "\"");
        SelectCharacter(std::string(kDefaultCharacter));
    }
    if (!selectedCharacter_) {
        // Nothing to load the per-character values for; the profile stays empty.
        engine::Debug::LogError("no character could be selected; the profile stays empty");
        // Skin and colour do not depend on a character, so they are loaded even here.
        LoadSkin();
        LoadNicknameColor();
        return;
    }
    LoadTransformation();
    LoadSkin();
    LoadUpgrade();
    LoadNicknameColor();
}

void UserData::SelectCharacter(const std::string& characterId) {
    // Without a database the lookup counts as null, which the pointer overload logs and ignores.
    SelectCharacter(database ? database->GetCharacter(characterId) : nullptr);
}

void UserData::SelectCharacter(const Character* character) {
    if (!character) {
        engine::Debug::Log("Character not found!");
        return;
    }
    selectedCharacter_ = character;
}

void UserData::SaveCharacter(const std::string& characterId) {
    engine::GuardedPrefs::SetString(kCurrentCharacter, characterId);
}

void UserData::OverrideCharacter(const Character* character) {
    SelectCharacter(character);
    // SelectCharacter has already logged the null; leaving here keeps the stored id in step with
    // the unchanged selection.
    if (!character) return;
    SaveCharacter(character->id);
    // Has to follow the selection, because the form's key is built from the selected character's
    // id.
    LoadTransformation();
    LoadUpgrade();
}

void UserData::LoadTransformation() {
    if (!selectedCharacter_) return;
    // Character "00" reads "Transformacao00"; a form that was never stored reads as 0.
    characterTransformation_ = engine::GuardedPrefs::GetInt(kTransformationPrefix + selectedCharacter_->id, 0);
}

void UserData::LoadSkin() { characterSkin_ = engine::GuardedPrefs::GetInt(kSkin, 0); }

void UserData::OverrideSkin(int index) {
    characterSkin_ = index;
    engine::GuardedPrefs::SetInt(kSkin, index);
}

void UserData::LoadUpgrade() {
    if (upgradeManager && selectedCharacter_) upgradeManager->LoadUpgradeData();
}

void UserData::LoadNicknameColor() { nicknameColor_ = engine::GuardedPrefs::GetInt(kNicknameColor, 0); }

void UserData::SaveNicknameColor(int id) { engine::GuardedPrefs::SetInt(kNicknameColor, id); }

void UserData::SetNicknameColor(int id) {
    nicknameColor_ = id;
    SaveNicknameColor(id);
}

UserNetworkData UserData::NetworkData() const {
    // Built from memory, so a form set by OverrideTransformation is included although it is not
    // saved. With no selection, data is empty and the other three values are still sent.
    return UserNetworkData(selectedCharacter_ ? selectedCharacter_->id : std::string(), characterTransformation_,
                           characterSkin_, nicknameColor_);
}

}  // namespace arena
