#pragma once
// Assembles a fighter from its set-up data and the character catalogue.
#include <string>
#include <vector>

#include "catalogue/Upgrade.hpp"
#include "core/UserData.hpp"
#include "customisation/CustomRecord.hpp"
#include "platform/core/Component.hpp"
#include "platform/physics/BoxCollider2D.hpp"
#include "platform/physics/CircleCollider2D.hpp"
#include "platform/prefs/Guarded.hpp"

namespace arena {

class BasePlayerInstance;
class Character;
class CharacterInternal;
class OpponentController;
namespace custom {
class ItemProperty;
}

/// One item slot of a custom fighter, as its set-up data carries it.
using CustomSlotChoice = custom::SlotChoice;
/// One technique of a custom fighter, as its set-up data carries it (techniqueId indexes the
/// customisation catalogue's technique list).
using CustomTechniqueChoice = custom::TechniqueChoice;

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
    /// The catalogue character (for a custom fighter, the body it wears its items on).
    const Character* character = nullptr;
    /// The current form (for a custom fighter, the one set on the template).
    const CharacterInternal* characterProperty = nullptr;
    /// The replica's melee-box controller; used only on replicas.
    arena::OpponentController* OpponentController = nullptr;
    /// A custom fighter's techniques.
    std::vector<CustomTechniqueChoice> techniqueData;
    /// A custom fighter's item slots.
    std::vector<CustomSlotChoice> customizeData;
    /// A custom fighter's resolved items (owned by the customisation catalogue).
    std::vector<const custom::ItemProperty*> itemData;
    /// Physics layer from the team: 12 for "T1", 13 for "T2", else the template's value.
    int Layer = 0;
    /// Selects the custom-fighter branch of Configure: the root's IsCustomizeCharacter, or a fighter
    /// record whose "data" holds a compiled custom record instead of a character id.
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
    /// Resolves a custom fighter's items and techniques from the customisation catalogue and dresses
    /// it: unknown items leave their slot undressed, unknown techniques are left out (each logged once).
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


private:
    /// The custom techniques as the fighter's technique slots.
    void ApplyCustomTechniques();
    /// The skin to show: the record's index, or 0 when the current form has no such skin.
    int SkinIndex() const;

    engine::GuardedInt apiRanking_ = 0;
    bool configured_ = false;
};

}  // namespace arena
