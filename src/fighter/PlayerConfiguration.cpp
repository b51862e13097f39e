/*
 * Sets a fighter up from its network record, either as a catalogue character or as a customised
 * one. CheckSetup validates the whole input into a CheckedSetup, and Configure applies it only if
 * nothing was refused. The order then matters: the form is stored and custom choices are resolved
 * before ConfigureCharacter reads them, and the team sets Layer before the renderer receives it.
 * Local fighters additionally drive the camera, arena, HUD and movement, while replicas pass layer
 * and melee box to their OpponentController. ConfigureCharacter takes the form from the
 * transformation controller, and SkinIndex guards the skin for whichever form is current.
 */
#include "fighter/PlayerConfiguration.hpp"

#include <algorithm>
#include <optional>
#include <set>

#include "arena/ArenaConfig.hpp"
#include "arena/HUD.hpp"
#include "arena/PlayerCamera.hpp"
#include "catalogue/Character.hpp"
#include "catalogue/Database.hpp"
#include "core/StaticComponents.hpp"
#include "customisation/CustomizationDatabase.hpp"
#include "fighter/BasePlayerInstance.hpp"
#include "fighter/ControllerAttributes.hpp"
#include "fighter/ControllerMovement.hpp"
#include "fighter/ControllerRenderer.hpp"
#include "fighter/ControllerTransform.hpp"
#include "fighter/ControllerTransformation.hpp"
#include "fighter/FighterLayers.hpp"
#include "fighter/FighterServices.hpp"
#include "fighter/OpponentController.hpp"
#include "fighter/PlayerInstance.hpp"
#include "platform/core/Log.hpp"
#include "platform/json/Json.hpp"

namespace arena {
namespace {

// Set-up data read and checked as a whole, before anything of it is applied.
struct CheckedSetup {
    UserNetworkData record;
    std::vector<UpgradeFactor> upgrades;
    // Null only when a custom fighter falls back on the template's own form.
    const Character* character = nullptr;
    // Already limited to the character's forms; stays 0 when the template's form is used.
    int form = 0;
    std::vector<CustomSlotChoice> slots;
    std::vector<CustomTechniqueChoice> techniques;
};

void Refuse(const std::string& why) { engine::Debug::LogWarning("fighter set-up refused: " + why); }

// A short, printable form of outside text for log lines.
std::string Quoted(const std::string& text) {
    std::string out;
    // Control characters and quotes become '?', so the text cannot break the log line. The cast
    // keeps bytes above 0x7F from counting as negative and being replaced too. A text of 60
    // characters shows its first 48 and then three dots.
    for (char c : text.substr(0, 48)) out += (static_cast<unsigned char>(c) < 0x20 || c == '"') ? '?' : c;
    return "\"" + out + (text.size() > 48 ? "...\"" : "\"");
}

// Notes a fault of another player's custom record once per kind and value, so that a fighter
// respawning again and again does not fill the log.
void LogOnce(const std::string& line) {
    static thread_local std::set<std::string> seen;
    // The size is tested first, so the set stops growing at 257 lines per thread; after that even
    // new faults are silent.
    if (seen.size() > 256 || !seen.insert(line).second) return;
    engine::Debug::LogWarning(line);
}

// The "data" member of a fighter record, or empty.
std::string FighterData(const std::string& record) {
    auto parsed = UserNetworkData::FromJsonText(record);
    return parsed ? parsed->data : std::string();
}

const CustomizationDatabase* CustomCatalogue() {
    return StaticComponents::instance ? StaticComponents::instance->CustomDatabase : nullptr;
}

bool SkinInRange(const CharacterInternal& form, int skin) {
    // A form with three skins accepts 0 to 2, and a form without skins accepts none. The sign is
    // tested before the cast, which would turn a negative number into a huge one.
    return skin >= 0 && static_cast<size_t>(skin) < form.skinData.size();
}

// Returns nothing after logging the reason for the first check that fails. It works only on its
// own CheckedSetup, so a refusal here leaves the fighter as it was. The checks run from the
// records to the character, then the form, and last the skin, because each one needs the result
// before it.
std::optional<CheckedSetup> CheckSetup(bool isCustom, const CharacterInternal* templateForm,
                                       const std::string& networkData, const std::string& upgradeData,
                                       int transformation) {
    CheckedSetup s;
    auto record = UserNetworkData::FromJsonText(networkData);
    if (!record) {
        Refuse("the fighter record is not valid JSON");
        return std::nullopt;
    }
    s.record = std::move(*record);
    auto upgrades = ParseUpgradeRecord(upgradeData);
    if (!upgrades) {
        Refuse("the upgrade record is not valid");
        return std::nullopt;
    }
    // Checked here so that the attributes are not handed a list shorter than the minimum they
    // declare.
    if (upgrades->size() < ControllerAttributes::kMinUpgradeEntries) {
        Refuse("the upgrade record has fewer than 3 entries");
        return std::nullopt;
    }
    s.upgrades = std::move(*upgrades);

    const int skin = s.record.characterSkin;
    const Database* database = StaticComponents::instance ? StaticComponents::instance->Database : nullptr;
    if (isCustom) {
        std::string why;
        std::optional<custom::CompiledRecord> compiled = custom::ReadCompiledRecord(s.record.data, why);
        if (!compiled) {
            Refuse("the custom fighter record is not valid: " + why);
            return std::nullopt;
        }
        s.slots = std::move(compiled->slots);
        s.techniques = std::move(compiled->techniques);
        // A customised fighter wears its items on the catalogue's body character.
        const CustomizationDatabase* catalogue = CustomCatalogue();
        // An empty body name skips the database lookup and leads to the template's form below.
        const std::string body = catalogue && catalogue->data ? catalogue->data->bodyCharacter : std::string();
        s.character = database && !body.empty() ? database->GetCharacter(body) : nullptr;
        if (!s.character || s.character->Data.empty()) {
            if (!templateForm) {
                Refuse("there is no body for a custom fighter");
                return std::nullopt;
            }
            s.character = nullptr;  // the template's form is the body
            // The skin is checked against the form that will really be worn, here the template's.
            // The requested transformation plays no part on this path.
            if (!SkinInRange(*templateForm, skin)) {
                Refuse("skin " + std::to_string(skin) + " is not a skin of the custom fighter's form");
                return std::nullopt;
            }
            return s;
        }
    } else {
        s.character = database ? database->GetCharacter(s.record.data) : nullptr;
    }
    if (!s.character) {
        engine::Debug::Log("Character not found!");
        Refuse("no catalogue character has the id " + Quoted(s.record.data));
        return std::nullopt;
    }
    // Must come before the clamp: without forms, last would be -1, and std::clamp requires the
    // lower bound not to exceed the upper.
    if (s.character->Data.empty()) {
        Refuse("character " + Quoted(s.character->id) + " has no forms");
        return std::nullopt;
    }
    const int last = static_cast<int>(s.character->Data.size()) - 1;
    // A form outside the range is corrected, not refused: with three forms, 5 becomes 2 and -1
    // becomes 0. The skin, in contrast, is refused when it does not fit this corrected form.
    s.form = std::clamp(transformation, 0, last);
    if (!SkinInRange(s.character->Data[static_cast<size_t>(s.form)], skin)) {
        Refuse("skin " + std::to_string(skin) + " is not a skin of form " + std::to_string(s.form) + " of " +
               Quoted(s.character->id));
        return std::nullopt;
    }
    return s;
}

}  // namespace

bool PlayerConfiguration::Configure(const std::string& userName, int privilegies, const std::string& team,
                                    const std::string& networkData, const std::string& upgradeData, int networkId,
                                    int transformation, int apiRanking, int scoreIndex) {
    if (!_instance) {
        Refuse("the fighter has no root");
        return false;
    }
    // Either the root's flag or the look of the record makes the fighter custom. Once the flag is
    // set by a successful set-up, later ones are read as custom too.
    isCustomize = _instance->IsCustomizeCharacter || custom::LooksLikeCompiledRecord(FighterData(networkData));
    auto checked = CheckSetup(isCustomize, characterProperty, networkData, upgradeData, transformation);
    // A refused set-up leaves here before the record, upgrades, character, team or network id are
    // touched.
    if (!checked) return false;
    _instance->IsCustomizeCharacter = isCustomize;

    _instance->networkId = networkId;
    userNetworkData = std::move(checked->record);
    apiRanking_ = apiRanking;
    if (ControllerAttributes* attributes = _instance->Attributes())
        attributes->ConfigureAdditionalAttributes(std::move(checked->upgrades));

    character = checked->character;
    // Stored before ConfigureCharacter, which reads currentTransformation back to choose the form.
    if (auto* t = _instance->TransformationController()) t->currentTransformation = checked->form;
    if (isCustomize) {
        techniqueData = std::move(checked->techniques);
        customizeData = std::move(checked->slots);
        // Runs first because it drops unknown techniques from techniqueData, and
        // ConfigureCharacter builds the attribute slots from what is left.
        ConfigureCustomizeCharacter();
    }
    ConfigureCharacter();

    _instance->userTeam = team;
    // Sets Layer, which the renderer is given just below. An unknown team name leaves the earlier
    // value.
    ConfigureTeam(team);

    ControllerRenderer* renderer = _instance->Renderer();
    if (renderer) renderer->Configure(userName, privilegies, Layer, userNetworkData.nicknameColor, ApiRanking(), scoreIndex);

    // Only the local fighter takes the camera and reports its spawn to the arena; a replica must
    // not pull the view to itself.
    if (_instance->isNetworkClient) {
        if (PlayerCamera* camera = FighterServices::Camera()) camera->OwnerIt(&_instance->gameObject());
        if (ArenaConfig* arena = FighterServices::Arena()) arena->PlayerSpawned();
        if (auto* t = _instance->TransformationController()) t->OnTransformationComplete();
    }
    // characterProperty is chosen in ConfigureCharacter, so the GUI position can only be read
    // after it.
    if (auto* t = _instance->ControllerTransform(); t && characterProperty)
        t->ConfigureGUI(characterProperty->characterGUIPos.x, characterProperty->characterGUIPos.y);
    _instance->gameObject().SetName(userName);
    configured_ = true;
    return true;
}

int PlayerConfiguration::SkinIndex() const {
    const int skin = userNetworkData.characterSkin;
    // Without a form there is nothing to check against, so the number is returned as it is.
    if (!characterProperty || SkinInRange(*characterProperty, skin)) return skin;
    // A later form of the character may have fewer skins than the one checked at set-up.
    engine::Debug::LogWarning("skin " + std::to_string(skin) + " is not a skin of the current form; showing skin 0");
    return 0;
}

void PlayerConfiguration::ConfigureCharacter() {
    if (!_instance) return;
    // Without a catalogue character, characterProperty keeps the template's form. Without a
    // transformation controller, form 0 is used.
    if (character) {
        auto* t = _instance->TransformationController();
        characterProperty = character->GetInternalData(t ? t->currentTransformation : 0);
    }
    if (!characterProperty) return;

    ControllerAttributes* attributes = _instance->Attributes();
    if (attributes) {
        const auto* techniques = characterProperty->GetTechniqueData(0);
        // A form without technique data passes on an empty list, so this step takes place for
        // every form.
        attributes->ConfigureTechnique(techniques ? *techniques : std::vector<TechniqueCharacterSettings>{});
        attributes->Configure(*characterProperty);
    }
    const int skinIndex = SkinIndex();
    const CharacterSkin* skin = characterProperty->GetSkin(skinIndex);
    if (skin)
        if (ControllerRenderer* r = _instance->Renderer()) r->SetCharacterAnimation(*skin);
    ConfigureCollider();
    // Comes after the form's own techniques were passed on, so that a custom fighter's list is the
    // last one the attributes receive.
    if (isCustomize) ApplyCustomTechniques();
    if (_instance->isNetworkClient) {
        if (skin)
            if (HUD* hud = FighterServices::Hud()) hud->SetCharacterFace(skin->face);
        // The movement speed is read after attributes->Configure has run for this form. The cast
        // gives null when the root is not a PlayerInstance, and the step is skipped.
        if (auto* player = dynamic_cast<PlayerInstance*>(_instance))
            if (player->ControllerMovement() && attributes) player->ControllerMovement()->Initialize(attributes->movementSpeed);
    }
}

void PlayerConfiguration::ConfigureCustomizeCharacter() {
    const CustomizationDatabase* catalogue = CustomCatalogue();
    // Emptied first, so that a repeated set-up does not add to the items of the one before.
    itemData.clear();
    std::vector<CustomItemLook> looks;
    for (const CustomSlotChoice& slot : customizeData) {
        // Without a catalogue each item is null and the slot is skipped, so the catalogue is known
        // to exist when the colour is looked up below.
        const custom::ItemProperty* item = catalogue ? catalogue->GetDabaseItem(slot) : nullptr;
        if (!item) {
            LogOnce("custom fighter: no item " + std::to_string(slot.itemId) + " in slot " + std::to_string(slot.Type) +
                    "/" + std::to_string(slot.Layer) + "; the slot stays undressed");
            continue;
        }
        const ColorChoiceObject* colour = catalogue->GetColor(slot.itemColor);
        if (!colour)
            LogOnce("custom fighter: no colour " + std::to_string(slot.itemColor) + "; the item is shown untinted");
        itemData.push_back(item);
        // An unknown colour falls back to white and the item is still worn, whereas an unknown
        // item leaves its slot out.
        looks.push_back({item->Type(), item->Layer(), item->animation, colour ? colour->color : engine::Color::White(), item->icon});
    }
    // Techniques beyond what the catalogue allows one fighter, and unknown ones, are left out.
    if (!catalogue || !catalogue->data) {
        if (_instance && _instance->Renderer()) _instance->Renderer()->Configure(looks);
        return;
    }
    const int most = catalogue && catalogue->data ? catalogue->data->bounds.maxTechniques : 0;
    std::vector<CustomTechniqueChoice> kept;
    for (const CustomTechniqueChoice& t : techniqueData) {
        // The limit counts accepted techniques, so an unknown one uses up no place. With a limit
        // of 2 and the choices known, unknown, known, known, the first and third are kept and the
        // fourth ends the loop.
        if (static_cast<int>(kept.size()) >= most) {
            LogOnce("custom fighter: more than " + std::to_string(most) + " techniques; the rest are left out");
            break;
        }
        const TechniqueCustomSettings* settings = catalogue ? catalogue->GetTechnique(t.techniqueId) : nullptr;
        if (!settings || !settings->Property()) {
            LogOnce("custom fighter: no technique " + std::to_string(t.techniqueId) + "; it is left out");
            continue;
        }
        kept.push_back(t);
    }
    techniqueData = std::move(kept);
    if (ControllerRenderer* renderer = _instance ? _instance->Renderer() : nullptr) {
        // Set before Configure, so that the body sprite is in place when the looks are applied.
        renderer->bodySprite = catalogue && catalogue->data ? catalogue->data->bodySprite : std::string();
        renderer->Configure(looks);
    }
}

void PlayerConfiguration::ApplyCustomTechniques() {
    ControllerAttributes* attributes = _instance ? _instance->Attributes() : nullptr;
    const CustomizationDatabase* catalogue = CustomCatalogue();
    if (!attributes || !catalogue) return;
    std::vector<TechniqueCharacterSettings> slots;
    // The slots follow the order of techniqueData. OpponentTechnique uses a cast's index to look
    // into that same list on a replica, so reordering one without the other would replay the wrong
    // technique.
    for (const CustomTechniqueChoice& t : techniqueData) {
        const TechniqueCustomSettings* settings = catalogue->GetTechnique(t.techniqueId);
        if (!settings) continue;
        TechniqueCharacterSettings slot;
        slot.techniqueProperty = settings->Property();
        slot.specialOffset = settings->Offset();
        slot.specialTime = settings->Time();
        slot.mp = settings->MP();
        slots.push_back(std::move(slot));
    }
    attributes->ConfigureTechnique(std::move(slots));
}

void PlayerConfiguration::ConfigureTeam(const std::string& team) {
    // Assigned on both known teams; any other name returns before it is read, leaving the melee
    // box and Layer unchanged.
    int layer;
    if (team == teams::kTeam1)
        layer = layers::kTeam1;
    else if (team == teams::kTeam2)
        layer = layers::kTeam2;
    else
        return;
    // Only a replica passes the layer to an OpponentController, and only if one is set.
    if (_instance && !_instance->isNetworkClient && OpponentController) OpponentController->ConfigureLayer(layer);
    Layer = layer;
}

void PlayerConfiguration::ConfigureCollider() {
    // A custom fighter on the template's form has no catalogue character, so its colliders keep
    // the shapes they already have.
    if (!character) return;
    const BoxColliderProperty& box = character->boxColliderProperty;
    if (boxCollider2D) {
        boxCollider2D->SetOffset({box.x, box.y});
        boxCollider2D->SetSize({box.sizeX, box.sizeY});
    }
    const CircleColliderProperty& circle = character->circleColliderProperly;
    if (circleCollider2D) {
        circleCollider2D->SetOffset({circle.x, circle.y});
        circleCollider2D->SetRadius(circle.r);
    }
    // The melee box has its own shape, separate from the two body colliders above, and is sized
    // here for replicas only.
    if (_instance && !_instance->isNetworkClient && OpponentController)
        OpponentController->ConfigureCollider(character->boxDamageProperty);
}

void PlayerConfiguration::ConfigureOnTransformation(int value) {
    if (!_instance) return;
    ControllerTransformation* t = _instance->TransformationController();
    if (!t) return;
    // The local fighter carries the transformation out itself, while a replica follows the one its
    // owner made.
    if (_instance->isNetworkClient)
        t->ExecuteTransformation(value);
    else
        t->OnProxyTransformation(value);
}

}  // namespace arena
