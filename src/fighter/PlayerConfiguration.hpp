#pragma once
// Assembles a fighter from its set-up data and the character catalogue.
#include <string>
#include <vector>

#include "catalogue/Upgrade.hpp"
#include "core/UserData.hpp"
#include "platform/core/Component.hpp"
#include "platform/physics/BoxCollider2D.hpp"
#include "platform/physics/CircleCollider2D.hpp"
#include "platform/prefs/Guarded.hpp"

namespace arena {

class BasePlayerInstance;
class Character;
class CharacterInternal;
class OpponentController;

/// One item slot of a custom fighter, as its set-up data carries it.
struct CustomSlotChoice {
    /// Item type (hair 0, cloth 1).
    int Type = 0;
    /// Item layer (layer 1 is 0, layer 2 is 1).
    int Layer = 0;
    /// The chosen item's id.
    int itemId = 0;
    /// Index of the chosen colour.
    int itemColor = 0;
};

/// One technique of a custom fighter, as its set-up data carries it.
struct CustomTechniqueChoice {
    /// Index into the custom technique list.
    int techniqueId = 0;
    /// Colour of the technique.
    int techniqueColor = 0;
};

/// Set-up of a fighter: character, form, skin, attributes, techniques, body shapes, team and name
/// plate, from the set-up data the game server hands every client.
///
/// Set-up data is checked as a whole before anything is applied: a fighter record that is not valid
/// JSON or names no catalogue character (or, for a custom fighter, carries no valid custom record),
/// a skin index outside the form's skin list, or an upgrade record that is not valid JSON with at
/// least three entries is refused with a log line, and the fighter stays unconfigured.
class PlayerConfiguration : public engine::Component {
public:
    /// The fighter root.
    arena::BasePlayerInstance* _instance = nullptr;
    /// The owner's selection, read from the set-up data.
    UserNetworkData userNetworkData;
    /// The catalogue character (null for a custom fighter).
    const Character* character = nullptr;
    /// The current form (for a custom fighter, the one set on the template).
    const CharacterInternal* characterProperty = nullptr;
    /// The replica's melee-box controller; used only on replicas.
    arena::OpponentController* OpponentController = nullptr;
    /// A custom fighter's techniques.
    std::vector<CustomTechniqueChoice> techniqueData;
    /// A custom fighter's item slots.
    std::vector<CustomSlotChoice> customizeData;
    /// Physics layer from the team: 12 for "T1", 13 for "T2", else the template's value.
    int Layer = 0;
    /// Selects the custom-fighter branch of Configure (taken from the root's IsCustomizeCharacter).
    bool isCustomize = false;
    /// The fighter's box body shape.
    engine::BoxCollider2D* boxCollider2D = nullptr;
    /// The fighter's circular body shape.
    engine::CircleCollider2D* circleCollider2D = nullptr;

    /// Configures the fighter from its set-up data; false (nothing applied) when it is refused.
    bool Configure(const std::string& userName, int privilegies, const std::string& team,
                   const std::string& networkData, const std::string& upgradeData, int networkId, int transformation,
                   int apiRanking, int scoreIndex);
    /// Applies the current form (also after every change of form).
    void ConfigureCharacter();
    /// Resolves a custom fighter's items and dresses it.
    void ConfigureCustomizeCharacter();
    /// "T1" gives layer 12, "T2" layer 13; other teams change nothing.
    void ConfigureTeam(const std::string& team);
    /// Places the body shapes (and a replica's melee box) from the character.
    void ConfigureCollider();
    /// The server announced form `value`: executed on the local fighter, shown at once on a replica.
    void ConfigureOnTransformation(int value);

    /// The owner's selection.
    const UserNetworkData& NetworkData() const { return userNetworkData; }
    /// Replaces the owner's selection.
    void SetNetworkData(UserNetworkData data) { userNetworkData = std::move(data); }
    /// The owner's global ranking.
    int ApiRanking() const { return apiRanking_; }
    /// Sets the owner's global ranking.
    void SetApiRanking(int value) { apiRanking_ = value; }
    /// True once Configure succeeded.
    bool Configured() const { return configured_; }

    /// Most entries a custom fighter's item or technique list may have.
    static constexpr size_t kMaxCustomEntries = 64;

private:
    /// The skin to show: the record's index, or 0 when the current form has no such skin.
    int SkinIndex() const;

    engine::GuardedInt apiRanking_ = 0;
    bool configured_ = false;
};

}  // namespace arena
