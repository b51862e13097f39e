#pragma once
// Headless clients for the online-play tests: a scripted transport, recording notice and window,
// a recording arena, and a client world (engine, registry, scenes, catalogue) per engine.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "arena/Map.hpp"
#include "arena/Others.hpp"
#include "catalogue/Character.hpp"
#include "catalogue/Upgrade.hpp"
#include "core/StaticComponents.hpp"
#include "network/IArenaMatch.hpp"
#include "network/NetTransport.hpp"
#include "network/RoomProps.hpp"
#include "platform/core/Engine.hpp"
#include "platform/prefs/PrefsDatabase.hpp"
#include "ui/UiSeams.hpp"

namespace arena {
class NetworkClient;
class ArenaChat;
class Chat;
class SocialManager;
class UserData;
class ScoreManager;
class RankingCharacter;
class UpgradeManager;
class Database;
class PlayerInstance;
}  // namespace arena

namespace arena::test {

/// A transport whose events the test pushes and whose sends it reads.
class FakeTransport final : public INetTransport {
public:
    struct Sent {
        engine::net::ViewId view;
        std::string method;
        engine::net::Values args;
    };
    struct ConnectRequest {
        std::string host;
        std::uint16_t port;
        std::string password;
        engine::net::Values login;
    };

    bool Connect(const std::string& host, std::uint16_t port, const std::string& password,
                 engine::net::Values loginValues) override;
    void Disconnect() override;
    std::vector<engine::net::ClientEvent> Service() override;
    bool SendCall(engine::net::ViewId viewId, const std::string& method, const engine::net::Values& args) override;
    bool SendState(engine::net::ViewId viewId, const engine::net::Values& values) override;
    bool IsConnected() const override { return connected; }
    bool IsBusy() const override { return connected || connecting; }
    engine::net::PlayerId LocalPlayerId() const override { return connected ? playerId : 0; }
    double NetworkTime() const override { return networkTime; }

    /// Completes a pending connect: the connected event now, "ConectadoComSucesso" after it.
    void AcceptLogin(int coinRate = 1);
    /// Queues a server call on a view.
    void ServerCall(engine::net::ViewId view, std::string method, engine::net::Values args = {});
    /// Queues any event.
    void Push(engine::net::ClientEvent e) { events.push_back(std::move(e)); }
    /// Calls sent with that method name.
    std::vector<Sent> Named(const std::string& method) const;

    bool connected = false;
    bool connecting = false;
    bool refuseConnect = false;
    engine::net::PlayerId playerId = 5;
    double networkTime = 0.0;
    std::vector<ConnectRequest> connects;
    std::vector<Sent> sent;
    std::vector<Sent> states;
    std::deque<engine::net::ClientEvent> events;
};

/// A notice window whose transitions end at once; the test presses its buttons.
class FakeNotice final : public INotice {
public:
    void ConfigureTittle(const std::string& t) override { title = t; }
    void Configure(const std::string& description, Action onClose, Action onConfirm) override;
    void ConfigureInput(const std::string& description, const CustomInputSettings& settings, Action onClose,
                        std::function<void(const std::string&)> onFinishInput) override;
    void Open(Action onOpen) override;
    void Close(Action onClose) override;

    /// The close button (false when there is none).
    bool PressClose();
    /// Types `text` and confirms the input (false when not in input mode or out of the limits).
    bool Submit(const std::string& text);

    std::string title, text;
    bool open = false, inputMode = false;
    CustomInputSettings settings;
    Action closeButton, confirmButton;
    std::function<void(const std::string&)> onInput;
    /// Every (title, text) the notice was opened with, in order.
    std::vector<std::pair<std::string, std::string>> history;
};

/// A window whose transitions end at once.
class FakeWindow final : public IWindow {
public:
    void Open(Action onOpen) override {
        open = true;
        ++opens;
        if (onOpen) onOpen();
    }
    void Close(Action onClose) override {
        open = false;
        if (onClose) onClose();
    }
    bool open = false;
    int opens = 0;
};

/// Records what the session and the room object ask of the arena.
class ArenaProbe : public engine::Component, public IArenaMatch {
public:
    void Configure(const RoomProps& room) override;
    void UpdateTeamScore(int team1, int team2) override;
    void PlayerReadyToPlay() override { events.push_back("ready"); }
    void SetTeamPoint(const std::string& team) override { events.push_back("point " + team); }
    void OnPlayerDefeated() override { events.push_back("defeated"); }
    void OnDefeatPlayer() override { events.push_back("kill"); }
    void Awake() override { current = this; }
    void OnDestroy() override {
        if (current == this) current = nullptr;
    }
    bool Saw(const std::string& e) const;
    std::vector<std::string> events;
    std::optional<RoomProps> configured;
};

/// One headless client: engine, preferences, registry with the session, the scenes "Cadastro"
/// (index 1), "Game" (2) and "Multiplayer" (3), a small catalogue and arena configuration. Build
/// it on the thread that runs it.
class ClientWorld {
public:
    /// A world over `transport` (null: the networking layer's transport with `options`).
    explicit ClientWorld(const std::string& label, std::unique_ptr<INetTransport> transport = nullptr,
                         engine::net::ClientOptions options = {});
    ~ClientWorld();

    void Frame() { e.Tick(1.0 / 60.0); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    /// Registers a backend profile with this name and ticket.
    void SignIn(const std::string& name, const std::string& ticket, int privilege = 0, int ranking = 0);
    /// The arena's chat while the arena is loaded, else null.
    ArenaChat* ArenaChatPanel() const;
    /// The lobby chat while the menu is loaded, else null.
    arena::Chat* LobbyChat() const;
    /// The arena probe while the arena is loaded, else null.
    ArenaProbe* Arena() const;
    /// Every live fighter root on this client.
    std::vector<arena::PlayerInstance*> Fighters() const;

    engine::Engine e;
    std::filesystem::path prefsDir;
    std::unique_ptr<engine::PrefsDatabase> prefs;
    StaticComponents* statics = nullptr;
    NetworkClient* client = nullptr;
    UserData* profile = nullptr;
    SocialManager* social = nullptr;
    ScoreManager* score = nullptr;
    RankingCharacter* ranking = nullptr;
    UpgradeManager* upgrades = nullptr;
    arena::Database* database = nullptr;
    Others* others = nullptr;

    std::vector<CharacterDatabase> databases;
    std::vector<Upgrade> upgradeList;
    OthersData othersData;
    MapList maps;
};

/// A test with one headless client world over a scripted transport.
class ScriptedClientTest : public ::testing::Test {
protected:
    /// A world labelled `label` over a fresh scripted transport.
    explicit ScriptedClientTest(const std::string& label);
    ~ScriptedClientTest() override;
    /// Connects to 127.0.0.1:port and lets the server accept the login at once.
    void LogIn(std::uint16_t port = 1);
    /// Lets the server place the player in a default room and create the room object (view 30).
    void EnterDefaultRoom();

    FakeTransport* net = nullptr;
    std::unique_ptr<ClientWorld> w;
};

/// A catalogue character with `forms` forms, two skins each, that may fly; form 0 may enter
/// Beginner and Hero rooms, higher forms God rooms.
Character MakeCharacter(const std::string& id, int forms);

}  // namespace arena::test
