#pragma once
// A headless arena for fighter tests: physics with the authored layers, a small catalogue, the
// registries, a ground, and a recording game-server session.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "arena/ArenaConfig.hpp"
#include "arena/HUD.hpp"
#include "arena/RankingCharacter.hpp"
#include "arena/ScoreManager.hpp"
#include "catalogue/Character.hpp"
#include "catalogue/Database.hpp"
#include "catalogue/UpgradeManager.hpp"
#include "core/SceneRegistries.hpp"
#include "core/SoundManager.hpp"
#include "core/StaticComponents.hpp"
#include "network/INetworkSession.hpp"
#include "platform/core/Audio.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/prefs/PrefsDatabase.hpp"

namespace arena {
class CameraEffects;
class ControllerUpdate;
class GlobalInput;
class MatchConfigurationUI;
class PlayerCamera;
class PlayerInstance;
}  // namespace arena

namespace arena::test {

/// A game-server session that records the calls it is asked to send.
struct FakeSession : INetworkSession {
    struct Call {
        engine::net::ViewId view;
        std::string method;
        engine::net::Values args;
    };
    bool connected = true;
    std::vector<Call> calls;

    bool IsConnected() const override { return connected; }
    void SendCall(engine::net::ViewId view, const std::string& method, const engine::net::Values& args) override {
        calls.push_back({view, method, args});
    }
    /// Calls of that name.
    std::vector<Call> Named(std::string_view method) const {
        std::vector<Call> out;
        for (const auto& c : calls)
            if (c.method == method) out.push_back(c);
        return out;
    }
};

/// What a fighter is configured with (the set-up data of the server).
struct FighterSetup {
    std::string userName = "alice";
    int privilegies = 0;
    std::string team = "NT";
    std::string record = {};  // fighter record JSON; empty: a record for `character`
    std::string upgrades = {};  // upgrade record JSON; empty: power level 0
    int networkId = 41;
    int transformation = 0;
    int apiRanking = 0;
    int scoreIndex = 0;
    std::string character = "hero";
    int ownedForms = 2;
    int skin = 0;
};

inline constexpr engine::net::ViewId kFighterView = 7;
inline constexpr engine::net::ViewId kRoomView = 3;

class FighterWorld : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    FighterWorld();
    ~FighterWorld() override;

    // ---- catalogue ----
    /// A form: power, defence, energy rate 3, walking speed, soul rate 2, combat speed 1, fly energy 1.
    static CharacterInternal MakeForm(float power, float defense, float speed, bool canFly, int skins);
    static Character MakeCharacter(const std::string& id, int forms, bool canFly);

    // ---- fighters ----
    /// Instantiates and configures a fighter (owner or replica) at `at`; null when refused.
    PlayerInstance* Spawn(bool owner, const FighterSetup& setup = {}, engine::Vector2 at = {0.0f, 0.05f});
    /// Configures an already instantiated fighter with `setup`.
    bool Configure(PlayerInstance& p, const FighterSetup& setup);
    /// Spawns the local fighter, initialises it and lets it land.
    PlayerInstance* SpawnLanded(const FighterSetup& setup = {}, engine::Vector2 at = {0.0f, 0.05f});
    static std::string RecordFor(const std::string& character, int owned, int skin);
    /// An upgrade record with the levels of power, defence and energy rate, in that order.
    static std::string Upgrades(float power, float defense = 0.0f, float energy = 0.0f);

    // ---- time and input ----
    void Frame() { e.Tick(kFrame); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    /// Ticks until `pred` holds (at most `max` frames); false when it never did.
    template <class P>
    bool FramesUntil(P pred, int max = 240) {
        for (int i = 0; i < max; ++i) {
            if (pred()) return true;
            Frame();
        }
        return pred();
    }
    /// Presses (or releases) a key and runs the frame that sees it.
    void Press(engine::KeyCode k) {
        e.input().PressKey(k);
        Frame();
    }
    void Release(engine::KeyCode k) {
        e.input().ReleaseKey(k);
        Frame();
    }
    /// A static box collider on `layer`, centred at `at`.
    engine::GameObject* Box(const char* name, int layer, engine::Vector2 at, engine::Vector2 size, bool trigger = false);
    /// Names of the one-shot sounds played so far.
    std::vector<std::string> Sounds() const;
    static const std::string& Anim(const PlayerInstance& p);

    engine::Engine e;
    engine::PhysicsWorld* physics = nullptr;
    std::vector<CharacterDatabase> databases;
    std::vector<Upgrade> upgradeList;

    StaticComponents* statics = nullptr;
    Database* database = nullptr;
    UpgradeManager* upgrades = nullptr;
    SoundManager* sound = nullptr;
    RankingCharacter* ranking = nullptr;
    ScoreManager* score = nullptr;

    ArenaComponents* arenaRegistry = nullptr;
    ArenaConfig* arenaConfig = nullptr;
    MatchConfigurationUI* matchUI = nullptr;
    HUD* hud = nullptr;
    PlayerCamera* camera = nullptr;
    CameraEffects* cameraEffects = nullptr;
    ControllerUpdate* arenaUpdate = nullptr;
    GlobalInput* globalInput = nullptr;

    FakeSession session;
    std::filesystem::path prefsDir;
    std::unique_ptr<engine::PrefsDatabase> prefs;
};

}  // namespace arena::test
