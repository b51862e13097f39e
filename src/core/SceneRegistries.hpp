#pragma once
// The per-scene registries through which the components of one scene find each other. Each sets
// its static instance at creation; the instance is per engine (thread-local).
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"

namespace arena {

class Others;
class Chat;
class IdiomaConfig;
class SoundManager;
class ArenaConfig;
class PlayerCamera;
class ArenaChat;
class HUD;
class HUDItem;
class DefeatController;
class PauseArena;
class DefeatEnemyController;
class GlobalRankingInsert;
class ControllerUpdate;
class GlobalInput;
class MatchConfigurationUI;
class CharacterStore;
class AdvertisingMenu;
class LojaHUD;

/// Registry of the menu scene "Game".
class GameComponents : public engine::Component {
public:
    /// The sound button and its two pictures (one of them is shown at a time).
    engine::GameObject* soundButton = nullptr;
    engine::GameObject* soundEnableIcon = nullptr;
    engine::GameObject* soundDisabledIcon = nullptr;
    Others* utils = nullptr;
    arena::Chat* chat = nullptr;
    IdiomaConfig* idiomaConfig = nullptr;

    static inline thread_local GameComponents* instance = nullptr;

    /// The registry's sound service (for controls bound in the scene).
    SoundManager* SoundManagerAcess() const;
    /// The sound button's handler: toggles sound and shows the matching picture.
    void EnableSound();

    void Awake() override { instance = this; }
    void Start() override { ShowSoundIcon(); }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

private:
    void ShowSoundIcon();
};

/// Registry of the arena scene "Multiplayer".
class ArenaComponents : public engine::Component {
public:
    ArenaConfig* arenaConfig = nullptr;
    PlayerCamera* playerCamera = nullptr;
    IdiomaConfig* idiomaConfig = nullptr;
    ArenaChat* arenaChat = nullptr;
    HUD* hud = nullptr;
    HUDItem* hudItem = nullptr;
    DefeatController* defeatController = nullptr;
    PauseArena* pauseArena = nullptr;
    DefeatEnemyController* defeatEnemyController = nullptr;
    GlobalRankingInsert* rankingInsert = nullptr;
    /// The arena-wide per-frame list (state synchronisation and flying techniques).
    ControllerUpdate* Update = nullptr;
    arena::GlobalInput* GlobalInput = nullptr;
    MatchConfigurationUI* MatchUI = nullptr;

    static inline thread_local ArenaComponents* instance = nullptr;

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};

/// Registry of the store screens ("Loja").
class LojaComponents : public engine::Component {
public:
    CharacterStore* characterStore = nullptr;
    arena::AdvertisingMenu* AdvertisingMenu = nullptr;
    LojaHUD* lojaHUD = nullptr;
    IdiomaConfig* idiomaConfig = nullptr;

    static inline thread_local LojaComponents* instance = nullptr;

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};

}  // namespace arena
