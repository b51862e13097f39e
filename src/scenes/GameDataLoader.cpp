/*
 * Reads the data files into one GameData, then checks the ids that one part uses to name things in
 * another. The loads come first because the checks need several parts at once: customisation needs
 * the catalogue's techniques, and the store needs the item and colour counts. The first failure
 * leaves by exception, so a caller gets either a fully checked object or none.
 */
#include "scenes/GameDataLoader.hpp"


#include "arena/ArenaData.hpp"
#include "catalogue/CatalogueLoader.hpp"
#include "core/LocalisationLoader.hpp"
#include "customisation/CustomizationDatabase.hpp"
#include "economy/EconomyLoader.hpp"
#include "economy/StoreData.hpp"
#include "missions/Rewards.hpp"
#include "missions/MissionLoader.hpp"
#include "platform/json/Json.hpp"
#include "remote/MatchSetup.hpp"
#include "rewards/RewardData.hpp"
#include "techniques/EffectData.hpp"
#include "web/WebConfig.hpp"

namespace arena {

std::shared_ptr<const GameData> LoadGameData(const std::filesystem::path& dataDir) {
    if (!std::filesystem::is_directory(dataDir))
        throw engine::DataError(dataDir.string(), "$", "a data folder");
    auto d = std::make_shared<GameData>();
    d->dataDir = dataDir;
    d->settings = LoadRegistrySettings(dataDir);
    d->catalogue = LoadCatalogueData(dataDir);
    d->economy = std::make_shared<const EconomyData>(LoadEconomyData(dataDir));
    auto missions = std::make_shared<const MissionDatabase>(LoadMissionDatabase(dataDir));
    d->localisation = std::make_shared<const LocalisationData>(LoadLocalisation(dataDir));
    d->arena = LoadArenaData(dataDir);
    d->match = LoadArenaMatchData(dataDir);
    d->web = std::make_shared<const WebConfig>(WebConfig::Load(dataDir / "web.json"));
    d->effects = std::make_shared<const std::vector<EffectData>>(LoadEffectDatabase(dataDir / "effects.json"));
    d->customisation = LoadCustomizationCatalogue(dataDir / "customisation.json", d->catalogue->techniques);

    // Cross-references between the files: missions name characters, forms and items; characters
    // name their missions.
    const CatalogueData& catalogue = *d->catalogue;
    // The body character can only be looked up now, as its id comes from the customisation file
    // and the characters from the catalogue.
    if (!catalogue.FindCharacter(d->customisation->bodyCharacter))
        throw engine::DataError((dataDir / "customisation.json").string(), "$.body.character",
                                "the id of a catalogue character");
    MissionReferenceChecks checks = CatalogueChecks(catalogue);
    const size_t mapCount = d->arena->maps.mapList.size();
    // Map ids are positions in the map list: with 3 maps, 0 to 2 pass and 3 or -1 fail. The count
    // is captured by value.
    checks.mapExists = [mapCount](int id) { return id >= 0 && static_cast<size_t>(id) < mapCount; };
    CheckMissionReferences(*missions, (dataDir / kMissionsFile).string(), checks);
    // The catalogue takes its missions through this lookup by id, so the references have to be
    // checked before it.
    LinkCharacterMissions(catalogue, [&](int id) { return missions->GetData(id); });
    StoreReferences storeRefs;
    storeRefs.itemCount = d->match->items.size();
    storeRefs.colorCount = d->arena->others.colorProps.size();
    d->store = std::make_shared<const StoreData>(LoadStoreData(dataDir, storeRefs));
    // The lambda answers whether some mission step rewards the character with this id. The
    // dynamic_cast skips rewards of other kinds.
    CheckCharactersObtainable(catalogue, [&](const std::string& id) {
        for (const auto& mission : missions->database)
            for (const auto& step : mission->Data)
                for (const auto& reward : step.Reward)
                    if (const auto* c = dynamic_cast<const CharacterReward*>(reward.get()); c && c->id == id) return true;
        return false;
    });
    d->missions = missions;

    // The gifts name characters, forms and items too.
    auto rewards = std::make_shared<const RewardData>(LoadRewardData(dataDir));
    const size_t itemCount = d->match ? d->match->items.size() : 0;
    // Gifts reuse the character and form checks made for the missions, so both files are held to
    // the same catalogue.
    CheckRewardReferences(*rewards, (dataDir / kRewardsFile).string(), checks.characterExists, checks.formExists,
                          [itemCount](int id) { return id >= 0 && static_cast<size_t>(id) < itemCount; });
    d->rewards = rewards;
    return d;
}

}  // namespace arena
