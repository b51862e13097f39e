#pragma once
// The persistent service registry: one object that lives for the whole run and holds the
// long-lived services of the game.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Engine.hpp"
#include "platform/prefs/Guarded.hpp"

namespace arena {

struct GameData;
class ScoreManager;
class UpgradeManager;
class SocialManager;
class UserData;
class Database;
class GlobalMissionManager;
class SoundManager;
struct MapList;
class Propaganda;
class NetworkClient;
class ConfiguracaoLua;
class Others;
class RankingCharacter;
class PlayerItem;
class CoinManager;
class CustomizationManager;
class CustomizationDatabase;

/// The registry component on the persistent "Static Components" object. Every service reference
/// is set by the template builder, none is created by this class.
class StaticComponents : public engine::Component {
public:
    /// This build's version number, compared with the one the web backend publishes.
    engine::GuardedInt version;
    /// Authored flag; nothing in the registry depends on it.
    bool Customize = false;
    arena::ScoreManager* ScoreManager = nullptr;
    UpgradeManager* upgradeManager = nullptr;
    SocialManager* socialManager = nullptr;
    arena::UserData* UserData = nullptr;
    arena::Database* Database = nullptr;
    GlobalMissionManager* Mission = nullptr;
    SoundManager* soundManager = nullptr;
    const MapList* mapList = nullptr;
    Propaganda* propaganda = nullptr;
    NetworkClient* networkClient = nullptr;
    ConfiguracaoLua* configuracaoLua = nullptr;
    Others* others = nullptr;
    RankingCharacter* ranking = nullptr;
    PlayerItem* itemInfo = nullptr;
    CoinManager* coinManager = nullptr;
    arena::CustomizationManager* CustomizationManager = nullptr;
    CustomizationDatabase* CustomDatabase = nullptr;
    /// The per-installation key (decimal text), filled before the first frame.
    std::string key;

    /// Name of the template (and of the object) that holds the registry.
    static constexpr const char* kTemplateName = "Static Components";

    /// The one registry of this engine (one engine per thread, so thread-local).
    static inline thread_local StaticComponents* instance = nullptr;

    /// The registry, creating it from the "Static Components" template when there is none yet.
    static StaticComponents* Instance();
    /// Does nothing; a bootstrap calls Instance() and then this so the registry exists early.
    void CreateInstance() {}

    /// The authored data the services were built from (read-only for the whole run).
    const GameData* gameData = nullptr;

    /// Start's loading steps for the services above the registry, set by the template builder:
    /// the saved currencies (for this installation's key, before the profile is read) and the
    /// mission progress (after it). Either may be empty.
    std::function<void(const std::string& installKey)> loadCurrencies;
    std::function<void()> loadMissions;

    void Awake() override;
    void Start() override;
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};

}  // namespace arena
