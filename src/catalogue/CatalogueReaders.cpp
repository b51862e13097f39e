/*
 * Turns JSON nodes into catalogue records, checking each value as it is read and failing on the
 * node at fault so that the message carries its path. ReadCharacter descends through forms to
 * skins, attribute blocks and technique slots, and passes the technique catalogue down unchanged.
 * Rules within one character are settled here, including the match between its shop and its forms;
 * rules between characters or upgrades are left to the loader. Optional members get their defaults
 * here, so later code sees complete records.
 */
#include "catalogue/CatalogueReaders.hpp"

#include <algorithm>
#include <set>

#include "catalogue/PurchaseDataReader.hpp"

namespace arena {

using engine::JsonReader;

namespace {

/// Number of technique slots every skin carries (the commands use indexes 0, 1 and 2).
constexpr size_t kTechniqueSlots = 3;

float NonNegative(const JsonReader& node, const std::string& key) {
    float v = node.Float(key);
    if (v < 0.0f) node.At(key).Fail("a number of at least 0");
    return v;
}

float Positive(const JsonReader& node, const std::string& key) {
    float v = node.Float(key);
    if (!(v > 0.0f)) node.At(key).Fail("a number above 0");
    return v;
}

// The offsets may have any sign, but a radius of 0 or less is refused.
CircleColliderProperty ReadCircle(const JsonReader& node) {
    node.RequireObject();
    return CircleColliderProperty(node.Float("x"), node.Float("y"), Positive(node, "r"));
}

// Serves both the body box and the damage box of a character; both sizes must be above 0, while
// the offsets are free.
BoxColliderProperty ReadBox(const JsonReader& node) {
    node.RequireObject();
    return BoxColliderProperty(node.Float("x"), node.Float("y"), Positive(node, "sizeX"), Positive(node, "sizeY"));
}

CharacterAuraSettings ReadAura(const JsonReader& node) {
    node.RequireObject();
    CharacterAuraSettings aura;
    aura.auraAnimator = ReadNonEmptyString(node, "auraAnimator");
    aura.auraSparkAnimator = ReadNonEmptyString(node, "auraSparkAnimator");
    aura.auraColor = ReadColor(node.At("auraColor"));
    return aura;
}

}  // namespace

// Checks one id alone. An id may end in digits here; whether that clashes with another id is
// decided by the loader once all ids are known.
bool IsValidCharacterId(const std::string& id) {
    if (id.empty() || id.size() > kMaxCharacterIdLength) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        // Explicit ranges keep the test independent of the locale and refuse the bytes of
        // non-ASCII letters.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    });
}

// Reads the block whose named accessors go by position, so a wrong order in the file would
// silently swap attributes; each entry's type is therefore checked against its place.
CharacterAttribute ReadCharacterAttribute(const JsonReader& node) {
    node.RequireObject();
    CharacterAttribute block;
    auto list = node.Array("attributeData");
    // Also keeps the index into kAttributePositions in range in the loop below.
    if (list.size() != kAttributePositions.size())
        node.At("attributeData").Fail("exactly 8 attributes (found " + std::to_string(list.size()) + ")");
    for (size_t i = 0; i < list.size(); ++i) {
        const JsonReader& a = list[i];
        a.RequireObject();
        const AttributeType expected = kAttributePositions[i];
        const int type = a.Int("Type");
        // Position and type number differ in the middle: position 3 must hold type 4 (Speed) and
        // position 4 type 3 (SoulRate), while the other positions equal their type.
        if (type != static_cast<int>(expected))
            a.At("Type").Fail(std::to_string(static_cast<int>(expected)) + " (" + AttributeTypeName(expected) +
                              ") at position " + std::to_string(i));
        // The damage formula divides by defence, so power and defence must be positive.
        const bool positive = expected == AttributeType::Power || expected == AttributeType::Defense;
        block.attributeData.emplace_back(expected, positive ? Positive(a, "value") : NonNegative(a, "value"));
    }
    auto jumps = node.Array("jumpSpeed");
    // The list's length is the number of jumps in a chain, so an empty one would leave the form
    // unable to jump.
    if (jumps.empty()) node.At("jumpSpeed").Fail("at least one jump speed");
    for (const JsonReader& j : jumps) {
        float v = j.AsFloat();
        if (!(v > 0.0f)) j.Fail("a jump speed above 0");
        block.jumpSpeed.push_back(v);
    }
    return block;
}

// Every text member must be non-empty and the aura is required. The skin's id is checked for
// repeats by ReadCharacterInternal and against the shop by ReadCharacter.
CharacterSkin ReadCharacterSkin(const JsonReader& node, const TechniqueCatalogue& techniques) {
    node.RequireObject();
    CharacterSkin skin;
    skin.id = ReadNonEmptyString(node, "id");
    skin.Name = ReadNonEmptyString(node, "Name");
    skin.animator = ReadNonEmptyString(node, "animator");
    skin.auraSettings = ReadAura(node.At("auraSettings"));
    skin.face = ReadNonEmptyString(node, "face");
    skin.Icon = ReadNonEmptyString(node, "Icon");
    auto slots = node.Array("techniqueData");
    if (slots.size() != kTechniqueSlots)
        node.At("techniqueData").Fail("exactly 3 technique slots (found " + std::to_string(slots.size()) + ")");
    // The slots keep their authored order, because they are used by index.
    for (const JsonReader& s : slots) skin.techniqueData.push_back(ReadTechniqueCharacterSettings(s, techniques));
    return skin;
}

// Reads one form. Its skins must have distinct ids within the form, while different forms of a
// character repeat the same ids.
CharacterInternal ReadCharacterInternal(const JsonReader& node, const TechniqueCatalogue& techniques) {
    node.RequireObject();
    CharacterInternal form;
    form.Attribute = ReadCharacterAttribute(node.At("Attribute"));

    auto skins = node.Array("skinData");
    if (skins.empty()) node.At("skinData").Fail("at least one skin");
    std::set<std::string> skinIds;
    for (const JsonReader& s : skins) {
        form.skinData.push_back(ReadCharacterSkin(s, techniques));
        if (!skinIds.insert(form.skinData.back().id).second)
            s.At("id").Fail("a skin id not used before in this form (\"" + form.skinData.back().id + "\" repeats)");
    }

    form.purchaseSettings = ReadGlobalPurchaseData(node.At("purchaseSettings"));
    // When the position is given, x and y are required and only z may be left out; without it the
    // form keeps the member's default.
    if (node.Has("characterGUIPos")) {
        JsonReader pos = node.At("characterGUIPos");
        pos.RequireObject();
        form.characterGUIPos = {pos.Float("x"), pos.Float("y"), pos.Float("z", 0.0f)};
    }
    // The set only detects repeats; the permission list itself keeps the authored order, and stays
    // empty when the file has none.
    std::set<int> kinds;
    for (const JsonReader& m : node.ArrayOrEmpty("MatchPermission")) {
        const int v = m.AsInt();
        if (!IsValidCharacterMatch(v)) m.Fail("a room kind from 0 to 3 (Beginner, God, Hero, Villain)");
        if (!kinds.insert(v).second) m.Fail("a room kind not listed before");
        form.MatchPermission.push_back(static_cast<CharacterMatch>(v));
    }
    form.blocked = node.Bool("blocked", false);
    form.CanFly = node.Bool("CanFly", true);
    return form;
}

// Reads the parts of a character first and compares shop and forms at the end, when both lists are
// complete.
Character ReadCharacter(const JsonReader& node, const TechniqueCatalogue& techniques) {
    node.RequireObject();
    Character c;
    c.id = node.String("id");
    if (!IsValidCharacterId(c.id))
        node.At("id").Fail("an id of 1 to 32 letters, digits, '_', '-' or '.' (found \"" + c.id + "\")");
    c.name = ReadNonEmptyString(node, "name");
    c.icon = ReadNonEmptyString(node, "icon");
    c.openned = node.Bool("openned", false);
    c.enabled = node.Bool("enabled", false);
    // Each shape is optional and keeps the default of its member when absent; a shape that is
    // given must be valid.
    if (node.Has("circleColliderProperly")) c.circleColliderProperly = ReadCircle(node.At("circleColliderProperly"));
    if (node.Has("boxColliderProperty")) c.boxColliderProperty = ReadBox(node.At("boxColliderProperty"));
    if (node.Has("boxDamageProperty")) c.boxDamageProperty = ReadBox(node.At("boxDamageProperty"));

    std::set<int> missions;
    for (const JsonReader& m : node.ArrayOrEmpty("MissionData")) {
        const int id = m.AsInt();
        // Only repeats are refused here. Whether a mission with this id exists is checked later by
        // LinkCharacterMissions, which reports the same list position.
        if (!missions.insert(id).second) m.Fail("a mission id not listed before");
        c.missionIds.push_back(id);
    }

    auto forms = node.Array("Data");
    if (forms.empty()) node.At("Data").Fail("at least one form");
    for (const JsonReader& f : forms) c.Data.push_back(ReadCharacterInternal(f, techniques));

    auto shop = node.Array("SkinShop");
    for (const JsonReader& s : shop) {
        s.RequireObject();
        CharacterSkinShop entry;
        entry.id = ReadNonEmptyString(s, "id");
        entry.purchaseSettings = ReadGlobalPurchaseData(s.At("purchaseSettings"));
        c.SkinShop.push_back(std::move(entry));
    }

    // Skin index k designates SkinShop entry k and entry k of every form's skin list.
    for (size_t f = 0; f < c.Data.size(); ++f) {
        // One record was added per node of forms, so index f names the same form in both lists and
        // the message points to the right node.
        const auto& skins = c.Data[f].skinData;
        const JsonReader formNode = forms[f];
        // Every form has at least one skin, so an empty shop fails here too.
        if (skins.size() != c.SkinShop.size())
            formNode.At("skinData").Fail(std::to_string(c.SkinShop.size()) +
                                         " skins, one per SkinShop entry (found " + std::to_string(skins.size()) + ")");
        for (size_t k = 0; k < skins.size(); ++k)
            if (skins[k].id != c.SkinShop[k].id)
                formNode.At("skinData").At(k).At("id").Fail("the id of SkinShop entry " + std::to_string(k) + " (\"" +
                                                            c.SkinShop[k].id + "\")");
    }
    return c;
}

// Accepts either sign of factor; the loader later checks negative ones against every form's
// attributes, which are not known here.
Upgrade ReadUpgrade(const JsonReader& node) {
    node.RequireObject();
    Upgrade u;
    u.Name = ReadNonEmptyString(node, "Name");
    u.Key = ReadNonEmptyString(node, "Key");
    // The range check comes before the cast, so the enum always holds one of the defined types.
    u.Type = static_cast<AttributeType>(node.IntInRange("Type", 0, kAttributeTypeCount - 1));
    u.icon = ReadNonEmptyString(node, "icon");
    // A negative factor lowers the attribute (fewer energy spent per second of flight, for instance).
    u.factor = node.Float("factor");
    // Steps keep their authored order, and each carries its own purchase settings.
    auto steps = node.Array("Data");
    if (steps.empty()) node.At("Data").Fail("at least one step");
    for (const JsonReader& s : steps) {
        s.RequireObject();
        UpgradeInternal step;
        step.purchaseSettings = ReadGlobalPurchaseData(s.At("purchaseSettings"));
        u.Data.push_back(std::move(step));
    }
    return u;
}

}  // namespace arena
