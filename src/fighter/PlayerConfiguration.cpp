/*
 * Sets up a fighter from its network records. CheckSetup first parses and checks all of the
 * outside data into a CheckedSetup; only then does Configure store it and run the steps that apply
 * it: form and attributes, colliders, team layer, name display and, for the local fighter, camera
 * and HUD. Catalogue fighters get their form from character and the transformation controller's
 * currentTransformation, while custom fighters use the characterProperty already set.
 * ConfigureCharacter reads that shared state afresh on each call.
 */
#include "fighter/PlayerConfiguration.hpp"

#include <algorithm>
#include <optional>

#include "arena/ArenaConfig.hpp"
#include "arena/HUD.hpp"
#include "catalogue/Character.hpp"
#include "catalogue/Database.hpp"
#include "core/StaticComponents.hpp"
#include "fighter/BasePlayerInstance.hpp"
#include "fighter/ControllerAttributes.hpp"
#include "fighter/ControllerMovement.hpp"
#include "fighter/ControllerRenderer.hpp"
#include "fighter/ControllerTransform.hpp"
#include "fighter/ControllerTransformation.hpp"
#include "fighter/FighterLayers.hpp"
#include "fighter/FighterServices.hpp"
#include "remote/OpponentController.hpp"
#include "fighter/PlayerCamera.hpp"
#include "fighter/PlayerInstance.hpp"
#include "platform/core/Log.hpp"
#include "platform/json/Json.hpp"

namespace arena {
namespace {

// Set-up data read and checked as a whole, before anything of it is applied.
struct CheckedSetup {
    // For a custom fighter character stays null and form 0; for a catalogue fighter the two lists
    // stay empty.
    UserNetworkData record;
    std::vector<UpgradeFactor> upgrades;
    const Character* character = nullptr;
    int form = 0;
    std::vector<CustomSlotChoice> slots;
    std::vector<CustomTechniqueChoice> techniques;
};

void Refuse(const std::string& why) { engine::Debug::LogWarning("fighter set-up refused: " + why); }

// A short, printable form of outside text for log lines.
std::string Quoted(const std::string& text) {
    // At most 48 bytes are kept, with control characters and quotes shown as question marks. A
    // text of 60 bytes gives its first 48 followed by three dots.
    std::string out;
    for (char c : text.substr(0, 48)) out += (static_cast<unsigned char>(c) < 0x20 || c == '"') ? '?' : c;
    return "\"" + out + (text.size() > 48 ? "...\"" : "\"");
}

// Reads the int members of one list element; members left out keep 0.
bool ReadIntMembers(const engine::Json& element, std::initializer_list<std::pair<const char*, int*>> members) {
    if (!element.is_object()) return false;
    for (auto [key, field] : members) {
        auto it = element.find(key);
        if (it == element.end()) continue;
        // The value is read as 64 bits and compared before it is narrowed, so 3000000000 is
        // refused instead of wrapping. A fraction such as 2.5 is refused too.
        if (!it->is_number_integer() || it->get<int64_t>() < INT32_MIN || it->get<int64_t>() > INT32_MAX) return false;
        *field = it->get<int>();
    }
    return true;
}

// The JSON text of a list held in a string member of the custom record, read as an array.
std::optional<engine::Json> ReadListMember(const engine::Json& record, const char* key) {
    auto it = record.find(key);
    if (it == record.end() || !it->is_string()) return std::nullopt;
    // The member is a string that itself holds JSON, hence this second parse. The entry limit is
    // tested before the caller copies anything from the list.
    auto list = engine::ParseJson(it->get<std::string>());
    if (!list || !list->is_array() || list->size() > PlayerConfiguration::kMaxCustomEntries) return std::nullopt;
    return list;
}

// A custom fighter's record: {"CustomizeData": "<slot list>", "TechniqueData": "<technique list>"}.
bool ReadCustomRecord(const std::string& text, CheckedSetup& out) {
    auto record = engine::ParseJson(text);
    if (!record || !record->is_object()) return false;
    auto slots = ReadListMember(*record, "CustomizeData");
    auto techniques = ReadListMember(*record, "TechniqueData");
    if (!slots || !techniques) return false;
    // A bad element ends the read with the lists partly filled; the caller then drops the whole
    // CheckedSetup.
    for (const auto& e : *slots) {
        CustomSlotChoice c;
        if (!ReadIntMembers(e, {{"Type", &c.Type}, {"Layer", &c.Layer}, {"itemId", &c.itemId}, {"itemColor", &c.itemColor}}))
            return false;
        out.slots.push_back(c);
    }
    for (const auto& e : *techniques) {
        CustomTechniqueChoice c;
        if (!ReadIntMembers(e, {{"techniqueId", &c.techniqueId}, {"techniqueColor", &c.techniqueColor}})) return false;
        out.techniques.push_back(c);
    }
    return true;
}

bool SkinInRange(const CharacterInternal& form, int skin) {
    return skin >= 0 && static_cast<size_t>(skin) < form.skinData.size();
}

// Returns nothing, after logging the reason, if any part is bad. The record's data member has two
// readings: JSON text with slots and techniques for a custom fighter, a catalogue id for the
// others. The skin is checked against the form the fighter will start in.
std::optional<CheckedSetup> CheckSetup(bool custom, const CharacterInternal* templateForm,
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
    if (upgrades->size() < ControllerAttributes::kMinUpgradeEntries) {
        Refuse("the upgrade record has fewer than 3 entries");
        return std::nullopt;
    }
    s.upgrades = std::move(*upgrades);

    const int skin = s.record.characterSkin;
    if (custom) {
        if (!ReadCustomRecord(s.record.data, s)) {
            Refuse("the custom fighter record is not valid");
            return std::nullopt;
        }
        if (!templateForm) {
            Refuse("the custom fighter template has no form");
            return std::nullopt;
        }
        if (!SkinInRange(*templateForm, skin)) {
            Refuse("skin " + std::to_string(skin) + " is not a skin of the custom fighter's form");
            return std::nullopt;
        }
        return s;
    }

    const Database* database = StaticComponents::instance ? StaticComponents::instance->Database : nullptr;
    s.character = database ? database->GetCharacter(s.record.data) : nullptr;
    if (!s.character) {
        engine::Debug::Log("Character not found!");
        Refuse("no catalogue character has the id " + Quoted(s.record.data));
        return std::nullopt;
    }
    if (s.character->Data.empty()) {
        Refuse("character " + Quoted(s.character->id) + " has no forms");
        return std::nullopt;
    }
    const int last = static_cast<int>(s.character->Data.size()) - 1;
    // The empty check above keeps last at 0 or more, as clamp needs. With three forms,
    // transformation 5 becomes form 2 and -1 becomes form 0.
    s.form = std::clamp(transformation, 0, last);
    if (!SkinInRange(s.character->Data[static_cast<size_t>(s.form)], skin)) {
        Refuse("skin " + std::to_string(skin) + " is not a skin of form " + std::to_string(s.form) + " of " +
               Quoted(s.character->id));
        return std::nullopt;
    }
    return s;
}

}  // namespace

// Returns false when the set-up is refused; by then only isCustomize may have changed. After the
// check no step reports failure, and controllers the fighter lacks are skipped.
bool PlayerConfiguration::Configure(const std::string& userName, int privilegies, const std::string& team,
                                    const std::string& networkData, const std::string& upgradeData, int networkId,
                                    int transformation, int apiRanking, int scoreIndex) {
    if (!_instance) {
        Refuse("the fighter has no root");
        return false;
    }
    isCustomize = _instance->IsCustomizeCharacter;
    auto checked = CheckSetup(isCustomize, characterProperty, networkData, upgradeData, transformation);
    if (!checked) return false;

    _instance->networkId = networkId;
    userNetworkData = std::move(checked->record);
    apiRanking_ = apiRanking;
    if (ControllerAttributes* attributes = _instance->Attributes())
        attributes->ConfigureAdditionalAttributes(std::move(checked->upgrades));

    if (isCustomize) {
        techniqueData = std::move(checked->techniques);
        customizeData = std::move(checked->slots);
        ConfigureCustomizeCharacter();
    } else {
        character = checked->character;
        // Has to come before ConfigureCharacter, which picks the form by currentTransformation.
        // Without that controller form 0 is used.
        if (auto* t = _instance->TransformationController()) t->currentTransformation = checked->form;
    }
    ConfigureCharacter();

    _instance->userTeam = team;
    // Runs before the renderer is configured, because it sets the Layer passed there.
    ConfigureTeam(team);

    ControllerRenderer* renderer = _instance->Renderer();
    if (renderer) renderer->Configure(userName, privilegies, Layer, userNetworkData.nicknameColor, ApiRanking(), scoreIndex);

    // Only the local fighter takes over the camera and reports its spawn to the arena.
    if (_instance->isNetworkClient) {
        if (PlayerCamera* camera = FighterServices::Camera()) camera->OwnerIt(&_instance->gameObject());
        if (ArenaConfig* arena = FighterServices::Arena()) arena->PlayerSpawned();
        if (auto* t = _instance->TransformationController()) t->OnTransformationComplete();
    }
    // Placed after ConfigureCharacter so that the position comes from the form just chosen.
    if (auto* t = _instance->ControllerTransform(); t && characterProperty)
        t->ConfigureGUI(characterProperty->characterGUIPos.x, characterProperty->characterGUIPos.y);
    _instance->gameObject().SetName(userName);
    configured_ = true;
    return true;
}

int PlayerConfiguration::SkinIndex() const {
    const int skin = userNetworkData.characterSkin;
    // Without a form there is nothing to check against, so the stored index is returned as it is.
    if (!characterProperty || SkinInRange(*characterProperty, skin)) return skin;
    // A later form of the character may have fewer skins than the one checked at set-up.
    engine::Debug::LogWarning("skin " + std::to_string(skin) + " is not a skin of the current form; showing skin 0");
    return 0;
}

// Applies the current form: techniques, attributes, skin and colliders, plus face and walking
// speed for the local fighter. Calling it again after currentTransformation has changed puts on
// the new form. A custom fighter has no character, so its characterProperty is left alone.
void PlayerConfiguration::ConfigureCharacter() {
    if (!_instance) return;
    if (character) {
        auto* t = _instance->TransformationController();
        characterProperty = character->GetInternalData(t ? t->currentTransformation : 0);
    }
    if (!characterProperty) return;

    ControllerAttributes* attributes = _instance->Attributes();
    if (attributes) {
        // A form without this technique list hands over an empty one, so the call is made either
        // way.
        const auto* techniques = characterProperty->GetTechniqueData(0);
        attributes->ConfigureTechnique(techniques ? *techniques : std::vector<TechniqueCharacterSettings>{});
        attributes->Configure(*characterProperty);
    }
    const int skinIndex = SkinIndex();
    const CharacterSkin* skin = characterProperty->GetSkin(skinIndex);
    if (skin)
        if (ControllerRenderer* r = _instance->Renderer()) r->SetCharacterAnimation(*skin);
    ConfigureCollider();
    if (_instance->isNetworkClient) {
        if (skin)
            if (HUD* hud = FighterServices::Hud()) hud->SetCharacterFace(skin->face);
        // The movement controller is reached through PlayerInstance, hence the cast. The speed is
        // read only after attributes->Configure has run for this form.
        if (auto* player = dynamic_cast<PlayerInstance*>(_instance))
            if (player->ControllerMovement() && attributes) player->ControllerMovement()->Initialize(attributes->movementSpeed);
    }
}

void PlayerConfiguration::ConfigureCustomizeCharacter() {
    // The slots' items come from the customisation catalogue, which the fighter does not reach
    // yet: every slot stays undressed and the body keeps the form's skin.
}

// An unknown team name returns early and leaves Layer and the damage collider as they were.
void PlayerConfiguration::ConfigureTeam(const std::string& team) {
    int layer;
    if (team == teams::kTeam1)
        layer = layers::kTeam1;
    else if (team == teams::kTeam2)
        layer = layers::kTeam2;
    else
        return;
    if (_instance && !_instance->isNetworkClient && OpponentController) OpponentController->ConfigureLayer(layer);
    Layer = layer;
}

// The shapes belong to the character, not to one of its forms, so they stay the same across
// transformations. A fighter without a character keeps its colliders unchanged. The separate
// damage box goes to replicas only.
void PlayerConfiguration::ConfigureCollider() {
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
    if (_instance && !_instance->isNetworkClient && OpponentController)
        OpponentController->ConfigureCollider(character->boxDamageProperty);
}

// The local fighter carries out the transformation itself, while a replica takes the proxy path.
// The value is passed on without a range check here.
void PlayerConfiguration::ConfigureOnTransformation(int value) {
    if (!_instance) return;
    ControllerTransformation* t = _instance->TransformationController();
    if (!t) return;
    if (_instance->isNetworkClient)
        t->ExecuteTransformation(value);
    else
        t->OnProxyTransformation(value);
}

}  // namespace arena
