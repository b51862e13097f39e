#pragma once
// Everything authored that the game loads at start: catalogue, upgrades, techniques, currencies,
// missions, localisation and the registry's own settings. Read-only for the whole run. Each part
// is read by the service it belongs to; LoadGameData (src/scenes/GameDataLoader.hpp) reads them
// all and checks the references between them.
#include <filesystem>
#include <memory>
#include <vector>

namespace arena {

class CatalogueData;
struct EconomyData;
class MissionDatabase;
struct LocalisationData;
struct ArenaData;
struct WebConfig;
struct ArenaMatchData;
struct EffectData;
struct CustomizationCatalogue;
struct StoreData;
struct RewardData;

/// Settings of the registry (data/settings.json).
struct RegistrySettings {
    /// This build's version number, compared with the one the web backend publishes.
    int version = 1;
    /// The authored "Customize" flag.
    bool customize = false;
    /// The per-installation key is drawn uniformly from [installKeyMin, installKeyMax].
    int installKeyMin = 10000;
    int installKeyMax = 99999;
};

/// The loaded, validated and cross-checked authored data.
struct GameData {
    std::filesystem::path dataDir;
    RegistrySettings settings;
    std::shared_ptr<const CatalogueData> catalogue;
    std::shared_ptr<const EconomyData> economy;
    std::shared_ptr<const MissionDatabase> missions;
    /// The daily reward packs, the roulettes and the embedded backend's redeem codes.
    std::shared_ptr<const RewardData> rewards;
    std::shared_ptr<const LocalisationData> localisation;
    /// Maps, rule assets and the game's configuration.
    std::shared_ptr<const ArenaData> arena;
    /// The web backend's addresses, forms and limits (the base address is replaced at start
    /// when the game plays on its embedded backend).
    std::shared_ptr<const WebConfig> web;
    /// Kill rewards, score badges, arena items and the advertising settings.
    std::shared_ptr<const ArenaMatchData> match;
    /// The store scene's content: coin menu, item, colour and exchange prices.
    std::shared_ptr<const StoreData> store;
    /// The visual effect designs.
    std::shared_ptr<const std::vector<EffectData>> effects;
    /// The customisation catalogue: wearable items, colours and techniques of customised fighters.
    std::shared_ptr<const CustomizationCatalogue> customisation;
};

/// Reads `dataDir`/settings.json; throws engine::DataError naming the file, the JSON path and what
/// was expected.
RegistrySettings LoadRegistrySettings(const std::filesystem::path& dataDir);

}  // namespace arena
