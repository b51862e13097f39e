#pragma once
// The character catalogue records: stores' groups, characters, forms, skins and match permissions.
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/Attributes.hpp"
#include "catalogue/ISlot.hpp"
#include "catalogue/PurchaseData.hpp"
#include "platform/core/Math.hpp"
#include "platform/prefs/Guarded.hpp"
#include "catalogue/TechniqueData.hpp"

namespace arena {

class GlobalMission;

/// The room kinds a form may be permitted to enter.
enum class CharacterMatch : int32_t {
    Beginner = 0,
    God = 1,
    Hero = 2,
    Villain = 3,
};

/// True for the four defined permission kinds.
inline bool IsValidCharacterMatch(int value) { return value >= 0 && value <= 3; }

/// A three-component vector (the name and bars offset above a fighter; x and y are used).
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    constexpr bool operator==(const Vector3&) const = default;
};

/// A circular body shape: offset and radius.
struct CircleColliderProperty {
    float x = 0.0f;
    float y = 0.19f;
    float r = 0.2f;
    CircleColliderProperty() = default;
    CircleColliderProperty(float x_, float y_, float r_) : x(x_), y(y_), r(r_) {}
};

/// A box shape: offset and size.
struct BoxColliderProperty {
    float x = 0.0f;
    float y = 0.38f;
    float sizeX = 0.3f;
    float sizeY = 0.6f;
    BoxColliderProperty() = default;
    BoxColliderProperty(float x_, float y_, float sizeX_, float sizeY_) : x(x_), y(y_), sizeX(sizeX_), sizeY(sizeY_) {}
};

/// The aura of a skin: animation sets of the aura and its sparks, and its colour.
struct CharacterAuraSettings {
    /// Animation set of the aura.
    std::string auraAnimator;
    /// Animation set of the aura's sparks.
    std::string auraSparkAnimator;
    /// Colour of the aura.
    engine::Color auraColor;
};

/// One skin of a form: its look, aura and technique slots.
struct CharacterSkin {
    /// The skin's id (the same at this index in every form of the character).
    std::string id;
    /// Display name.
    std::string Name;
    /// The skin's animation set (art descriptor name).
    std::string animator;
    CharacterAuraSettings auraSettings;
    /// Picture shown on the match HUD.
    std::string face;
    /// Picture for lists.
    std::string Icon;
    /// The skin's technique slots.
    std::vector<TechniqueCharacterSettings> techniqueData;
};

/// Purchase terms of the skin at the same index.
struct CharacterSkinShop : public IGlobalPurchaseData {
    /// The skin's id.
    std::string id;
    GlobalPurchaseData purchaseSettings;

    const GlobalPurchaseData& PurchaseSettings() const override { return purchaseSettings; }
};

/// One form of a character.
class CharacterInternal : public IGlobalPurchaseData {
public:
    /// The form's attribute block.
    CharacterAttribute Attribute;
    /// The form's skins; the profile's skin index selects one.
    std::vector<CharacterSkin> skinData;
    /// Price and payment kind of this form.
    GlobalPurchaseData purchaseSettings;
    /// Offset of the fighter's name and bars above the fighter.
    Vector3 characterGUIPos{0.0f, 1.0f, 0.0f};
    /// The room kinds this form may enter.
    std::vector<CharacterMatch> MatchPermission;
    /// The form cannot be bought in the store.
    bool blocked = false;
    /// The form may fly.
    engine::GuardedBool CanFly = true;

    /// The skin at `index`, or null when there is none.
    const CharacterSkin* GetSkin(int index) const;
    /// The technique list of the skin at `index`, or null when there is no such skin.
    const std::vector<TechniqueCharacterSettings>* GetTechniqueData(int index) const;
    /// Entry `index` of that skin's technique list, or null when either index is out of range.
    const TechniqueCharacterSettings* GetTechnique(int skinIndex, int index) const;
    /// Whether `MatchPermission` lists `type`.
    bool HasPermission(CharacterMatch type) const;
    const GlobalPurchaseData& PurchaseSettings() const override { return purchaseSettings; }
};

/// One playable character.
class Character : public ICharacter, public ISlot {
public:
    /// Display name.
    std::string name;
    /// Character icon.
    std::string icon;
    /// Unique id, the key used everywhere.
    std::string id;
    /// The forms: 0 is the base form, each next entry the next transformation.
    std::vector<CharacterInternal> Data;
    /// Purchase terms of the skins, one per skin index.
    std::vector<CharacterSkinShop> SkinShop;
    /// The authored ids of the character's missions.
    std::vector<int> missionIds;
    /// The character's missions, linked from `missionIds` once the mission catalogue has loaded.
    mutable std::vector<const GlobalMission*> MissionData;
    /// Owned from the start, without purchase.
    bool openned = false;
    /// The character can be chosen in the store.
    bool enabled = false;
    /// The fighter's circular body shape.
    CircleColliderProperty circleColliderProperly{0.0f, 0.19f, 0.2f};
    /// The fighter's box body shape.
    BoxColliderProperty boxColliderProperty{0.0f, 0.38f, 0.3f, 0.6f};
    /// The melee box in front of the character, used on its replicas.
    BoxColliderProperty boxDamageProperty{0.179477f, 0.2753142f, 0.1670877f, 0.4911916f};

    /// The form at `index`; an index past the last form gives the last form, a negative one the base
    /// form. Null only for a character without forms.
    const CharacterInternal* GetInternalData(int index) const;
    /// Whether form `transformation` (lowered as GetInternalData does) may enter rooms of `type`.
    bool CheckMatchPermission(CharacterMatch type, int transformation) const;
    /// Whether form `transformation + 1` exists and may enter rooms of `type`.
    bool CheckNextCharacterPermission(CharacterMatch type, int transformation) const;
    /// The purchase terms of skin `index`, or null.
    const CharacterSkinShop* GetSkinShop(int index) const;

    // ICharacter
    std::string Name() const override { return name; }
    std::string CharacterIcon() const override { return icon; }
    bool Enabled() const override { return enabled; }
    // ISlot: the icon of the first skin of the first form (empty when there is none).
    std::string Icon() const override;
    std::string Description() const override { return name; }
};

/// A group of the store's character list: one character or several alternatives.
class CharacterData : public ICharacter, public ISlot {
public:
    /// Group name shown in lists.
    std::string name;
    /// Group icon.
    std::string icon;
    /// The group can be chosen.
    bool enabled = true;
    /// The group's characters, in store order.
    std::vector<Character> Data;

    /// The character at `index`, or null.
    const Character* GetCharacter(int index) const;
    /// Position of the character with that id in the group; 0 when none.
    int GetCharacterIndex(const std::string& id) const;

    std::string Name() const override { return name; }
    std::string CharacterIcon() const override { return icon; }
    bool Enabled() const override { return enabled; }
    std::string Icon() const override { return icon; }
    std::string Description() const override { return name; }
};

/// One character database: a list of the store's groups.
class CharacterDatabase {
public:
    /// The database's name.
    std::string name;
    /// The groups, in store order.
    std::vector<CharacterData> database;

    /// The group list.
    const std::vector<CharacterData>& Database() const { return database; }
    /// The group at `index`, or null.
    const CharacterData* GetCharacterData(int index) const;
};

}  // namespace arena
