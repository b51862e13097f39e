// The "Static Components" template: the registry object with every long-lived service, and the
// references between them, as the editor would have set them.
#include "arena/ArenaData.hpp"
#include "catalogue/CatalogueLoader.hpp"
#include "catalogue/Database.hpp"
#include "catalogue/UpgradeManager.hpp"
#include "core/AntiTamper.hpp"
#include "core/GameData.hpp"
#include "core/SoundManager.hpp"
#include "core/StaticComponents.hpp"
#include "core/UserData.hpp"
#include "customisation/CustomizationDatabase.hpp"
#include "customisation/CustomizationManager.hpp"
#include "economy/CoinManager.hpp"
#include "economy/EconomyLoader.hpp"
#include "economy/PlayerItem.hpp"
#include "fighter/FighterNetworkTemplates.hpp"
#include "missions/GlobalMissionManager.hpp"
#include "missions/MissionLoader.hpp"
#include "network/NetworkClient.hpp"
#include "network/NetworkTemplates.hpp"
#include "remote/MatchSetup.hpp"
#include "scenes/GameTemplates.hpp"
#include "scenes/SoundClips.hpp"
#include "scenes/StoreParts.hpp"
#include "techniques/TechniqueTemplates.hpp"
#include "web/SocialManager.hpp"
#include "web/WebConfig.hpp"

namespace arena {

// Works in three passes: attach every service to one object, connect the services to each other
// and to the authored data, then publish them in the registry. Many fields receive plain pointers
// into the data, so it must outlive the object. The customisation, match, web, arena, catalogue
// and economy parts are dereferenced without a check and must be present.
engine::GameObject* BuildStaticComponents(engine::Engine& engine, const GameData& data) {
    engine::GameObject* root = engine.CreateObject(StaticComponents::kTemplateName);
    // The anti-tamper handler comes first so that it hears reports from every later service.
    root->AddComponent<AntiTamperHandler>();
    auto* registry = root->AddComponent<StaticComponents>();
    auto* database = root->AddComponent<Database>();
    auto* upgrades = root->AddComponent<UpgradeManager>();
    auto* coins = root->AddComponent<CoinManager>();
    auto* profile = root->AddComponent<UserData>();
    auto* missions = root->AddComponent<GlobalMissionManager>();
    auto* sound = root->AddComponent<SoundManager>();
    auto* music = root->AddComponent<engine::AudioSource>();
    auto* others = root->AddComponent<Others>();
    auto* config = root->AddComponent<ConfiguracaoLua>();
    auto* social = root->AddComponent<SocialManager>();
    auto* customDatabase = root->AddComponent<CustomizationDatabase>();
    auto* customManager = root->AddComponent<CustomizationManager>();
    customDatabase->data = data.customisation.get();
    customManager->database = customDatabase;
    customManager->data = data.customisation->defaultSlots;
    customManager->techniqueData = data.customisation->defaultTechniques;
    NetworkClient* network = AttachNetworkClient(*root);
    MatchServices match = AttachMatchServices(*root, *data.match);
    BuildAdOverlay(*root, data);
    // The items service may be absent, so it is tested when the call comes and a missing one turns
    // the call into nothing.
    network->loadItemInfo = [items = match.items] {
        if (items) items->LoadItemInfo();
    };

    // The lookup is passed as a function, so the social service needs no knowledge of where
    // colours are kept. Both components sit on the same object, which keeps the captured pointer
    // valid as long as its user.
    social->colorHex = [others](int colorId) { return others->GetColorHex(colorId); };
    // This is the same "login" request entry that the registration scene gives its login
    // component, so a change to it affects both.
    const WebRequestConfig& login = data.web->Request("login");
    social->loginUrl = data.web->Url(login.path);
    social->loginForm = login.form;
    social->loginOperation = login.operation;

    others->data = &data.arena->others;
    config->data = &data.arena->game;
    config->MissionDatabase = data.missions.get();
    // The loop variable has to stay a reference: its address is stored, and a copy would leave the
    // config pointing at a variable that ends with each pass.
    for (const auto& db : data.catalogue->characterDatabases) config->characterDatabase.push_back(&db);
    config->gameMapList = &data.arena->maps;

    database->SetDatabases(data.catalogue->characterDatabases);
    upgrades->SetDatabase(data.catalogue->upgrades);
    coins->Configure(*data.economy);
    missions->database = data.missions.get();
    profile->database = database;
    profile->upgradeManager = upgrades;
    // The profile refers to the upgrade manager and the upgrade manager asks the profile back,
    // which is why both are attached before either is connected. The selected character is read at
    // each call, so a later change of selection is picked up.
    upgrades->selectedCharacter = [profile] { return profile->SelectedCharacter(); };

    // Without an audio library the clips come back empty, and the sound manager is still wired,
    // only with nothing to play. The map list is indexed by map and may be shorter than the number
    // of maps, with null entries for maps that have no music of their own.
    SoundClips clips = LoadSoundClips(data);
    music->loop = true;
    // The looping source starts out holding the menu music; the sound manager gets the same source
    // so that it can control what loops.
    music->clip = clips.menu;
    sound->audioSourceLoop = music;
    sound->menuSound = clips.menu;
    sound->battleSound = clips.battle;
    sound->mapSounds = clips.maps;
    sound->audioClips = clips.effects;

    // From here on the services are published. Code that goes through the registry, such as the
    // button sound of the scene theme, finds them by these fields.
    registry->version = data.settings.version;
    registry->Customize = data.settings.customize;
    registry->gameData = &data;
    registry->upgradeManager = upgrades;
    registry->UserData = profile;
    registry->Database = database;
    registry->Mission = missions;
    registry->soundManager = sound;
    registry->coinManager = coins;
    registry->others = others;
    registry->configuracaoLua = config;
    registry->mapList = &data.arena->maps;
    registry->socialManager = social;
    registry->networkClient = network;
    registry->CustomizationManager = customManager;
    registry->CustomDatabase = customDatabase;
    // These two hooks are stored in the registry they point to, so the captured pointer cannot
    // outlast it. The service is looked up at call time and a missing one is skipped.
    registry->loadCurrencies = [registry](const std::string& key) {
        if (registry->coinManager) registry->coinManager->Load(key);
    };
    registry->loadMissions = [registry] {
        if (registry->Mission) registry->Mission->Load();
    };
    return root;
}

// The factory keeps its own share of the data, which keeps the plain pointers inside the built
// objects valid for as long as the template stays registered. Nothing is built here; each run of
// the factory makes a new object from the same data.
void RegisterGameTemplates(engine::Engine& engine, std::shared_ptr<const GameData> data) {
    engine.RegisterTemplate(StaticComponents::kTemplateName,
                            [data](engine::Engine& e) { return BuildStaticComponents(e, *data); });
    RegisterNetworkTemplates(engine);
    RegisterTechniqueTemplates(engine);
    RegisterRemoteTemplates(engine);
}

}  // namespace arena
