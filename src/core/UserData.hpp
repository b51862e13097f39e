#pragma once
// The local profile: the selected character, form, skin, nickname colour and the server's coin rate.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/json/Json.hpp"

namespace arena {

class Character;
class Database;
class UpgradeManager;

/// The fighter record sent to the game server as JSON.
struct UserNetworkData {
    /// The selected character's id (for a custom fighter, the compiled custom fighter's JSON).
    std::string data;
    int characterTransformation = 0;
    int characterSkin = 0;
    int nicknameColor = 0;

    UserNetworkData() = default;
    UserNetworkData(std::string data_, int transformation, int skin, int color)
        : data(std::move(data_)), characterTransformation(transformation), characterSkin(skin), nicknameColor(color) {}

    /// The JSON form: {"data":…,"characterTransformation":…,"characterSkin":…,"nicknameColor":…}.
    engine::Json ToJson() const;
    std::string ToJsonText() const;
    /// Reads the JSON form; nullopt when the text is not such a record.
    static std::optional<UserNetworkData> FromJsonText(std::string_view text);
};

/// The profile component of the registry object; persisted in the guarded preference store.
class UserData : public engine::Component {
public:
    /// Id selected at the very first start.
    static constexpr const char* kDefaultCharacter = "00";

    /// Set by the registry's builder.
    arena::Database* database = nullptr;
    arena::UpgradeManager* upgradeManager = nullptr;

    const Character* SelectedCharacter() const { return selectedCharacter_; }
    int CharacterTransformation() const { return characterTransformation_; }
    int CharacterSkin() const { return characterSkin_; }
    int NicknameColor() const { return nicknameColor_; }
    /// Stores the colour and saves it.
    void SetNicknameColor(int id);
    int CoinRate() const { return coinRate_; }
    void SetCoinRate(int rate) { coinRate_ = rate; }

    /// First start writes the default character; then loads the profile.
    void Init();
    /// Loads character, form, skin, upgrades and nickname colour, in this order.
    void LoadCharacter();
    /// Selects the catalogue character with this id (logs "Character not found!" when absent).
    void SelectCharacter(const std::string& characterId);
    /// Selects `character`; null logs "Character not found!" and keeps the previous selection.
    void SelectCharacter(const Character* character);
    /// Writes the selected character's id.
    void SaveCharacter(const std::string& characterId);
    /// Selects and saves a character, reloading its form and upgrades (skin and colour stay).
    void OverrideCharacter(const Character* character);
    /// Reads the owned form of the selected character.
    void LoadTransformation();
    /// Sets the form in memory only.
    void OverrideTransformation(int transformation) { characterTransformation_ = transformation; }
    /// Reads the profile's skin index.
    void LoadSkin();
    /// Sets and saves the profile's skin index.
    void OverrideSkin(int index);
    /// Loads the upgrade levels of the selected character.
    void LoadUpgrade();
    /// Reads the nickname colour.
    void LoadNicknameColor();
    /// Writes the nickname colour.
    void SaveNicknameColor(int id);
    /// The fighter record of the current selection.
    UserNetworkData NetworkData() const;

private:
    const Character* selectedCharacter_ = nullptr;
    int characterTransformation_ = 0;
    int characterSkin_ = 0;
    int nicknameColor_ = 0;
    int coinRate_ = 1;
};

}  // namespace arena
