#pragma once
// The general configuration asset: name-tag prefixes, nickname colours, ranks, rule lists.
#include <string>
#include <vector>

#include "arena/RuleAssets.hpp"
#include "platform/core/Component.hpp"

namespace arena {

/// Rich-text prefix of a fighter layer in name tags.
struct LayerData {
    int id = 0;
    std::string name;
};

/// Prefix per privilege level.
struct NicknameProperty {
    std::string key;
    std::string value;
};

/// A nickname colour.
struct ColorProps {
    std::string name;
    engine::Color color;
    std::string hex;
};

/// The authored contents of the configuration asset.
struct OthersData {
    std::vector<LayerData> layerData;
    std::vector<NicknameProperty> nicknameProperties;
    std::vector<ColorProps> colorProps;
    std::vector<std::string> gadgetsSprites;
    std::vector<int> gadgetMoneyReward;
    std::vector<std::string> rankSprite;
    std::vector<std::string> inGameRankSprite;
    std::vector<int> rankValues;
    std::vector<GameMode> gameModeList;
    std::vector<MatchProperty> matchList;
    std::vector<CharacterType> characterTypeList;
    std::vector<std::string> eloSprites;
    std::vector<GameType> gameTypeList;
};

/// The configuration asset as a service (`StaticComponents.others`, also `Others::instance`).
class Others : public engine::Component {
public:
    /// Set by the builder before Awake.
    const OthersData* data = nullptr;

    static inline thread_local Others* instance = nullptr;
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

    /// The value of the first nickname property with this key, else "".
    std::string ConfigureNickname(const std::string& value) const;
    /// The name of the first layer entry with this id, else the first entry's name ("" when none).
    std::string GetLayerName(int id) const;
    /// Colour of nickname colour `colorID` (white when out of range).
    engine::Color GetColor(int colorID) const;
    /// Hex text of nickname colour `colorID` ("" when out of range).
    std::string GetColorHex(int colorID) const;
    /// Icon of gadget `gadgetID` ("" when out of range).
    std::string GetGadgetSprite(int gadgetID) const;
    /// 21 for layer 12, 22 for layer 13, 23 for any other.
    static int GetEspecialTeam(int isTeam);
    /// The last rank index whose threshold is at most `killCount`; −1 below the first.
    int GetPlayerRanking(int killCount) const;
    /// The badge of that rank ("" when none).
    std::string GetRankingSprite(int killCount) const;
    std::string GetInGameRankingSprite(int spriteID) const;
    std::string GetEloSprite(int eloID) const;
    const GameMode* GetGameModeByIndex(int index) const;
    const MatchProperty* GetMatchByIndex(int index) const;
    const CharacterType* GetCharacterTypeByIndex(int index) const;
    const GameType* GetGameType(int gameTypeId) const;
    const GameMode* GetGameModeWithProperly(const std::string& code) const;
    const MatchProperty* GetMatchWithProperly(const std::string& code) const;
    const CharacterType* GetCharacterTypeWithProperly(const std::string& code) const;
    const GameType* GetGameType(const std::string& properly) const;
    /// The alpha a button image takes: 0.75 when interactable, else `intensity` (0.5 by default).
    static float ButtonInteractableAlpha(bool arg, float intensity = 0.5f) { return arg ? 0.75f : intensity; }
    /// The button image keeps its colour with the alpha above.
    static void ButtonInteractable(engine::Color& buttonImage, bool arg, float intensity = 0.5f) {
        buttonImage.a = ButtonInteractableAlpha(arg, intensity);
    }

private:
    const OthersData& D() const;
};

}  // namespace arena
