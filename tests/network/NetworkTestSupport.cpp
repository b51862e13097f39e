/*
 * Runs a whole game client inside a test, with the server's part played by the test. ClientWorld
 * builds the engine, physics, preferences, a small catalogue, the registry object and the scenes,
 * and ends in the menu scene. What a test sends as the server is queued in FakeTransport and takes
 * effect only when the transport is next serviced, so a frame has to run before the result is
 * checked; what the client sends is logged at once. ScriptedClientTest ties the two together, and
 * its LogIn must come before EnterDefaultRoom.
 */
#include "NetworkTestSupport.hpp"

#include <stdexcept>
#include <unistd.h>

#include <atomic>

#include "arena/ArenaConfig.hpp"
#include "arena/MatchConfigurationUI.hpp"
#include "arena/RankingCharacter.hpp"
#include "arena/ScoreManager.hpp"
#include "catalogue/Database.hpp"
#include "catalogue/UpgradeManager.hpp"
#include "core/IdiomaConfig.hpp"
#include "core/SceneRegistries.hpp"
#include "core/UserData.hpp"
#include "fighter/FighterNetworkTemplates.hpp"
#include "fighter/GlobalInput.hpp"
#include "fighter/PlayerInstance.hpp"
#include "network/ArenaChat.hpp"
#include "network/Chat.hpp"
#include "network/NetworkClient.hpp"
#include "network/NetworkSubsystem.hpp"
#include "network/NetworkTemplates.hpp"
#include "network/NetworkView.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/BoxCollider2D.hpp"
#include "platform/physics/PhysicsSettings.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "techniques/ControllerUpdate.hpp"
#include "web/SocialManager.hpp"

namespace arena::test {

// ---------------------------------------------------------------- FakeTransport

bool FakeTransport::Connect(const std::string& host, std::uint16_t port, const std::string& password,
                            engine::net::Values loginValues) {
    // One connection or attempt at a time. A refused call is not logged, so `connects` counts the
    // attempts that really began, and the state stays at connecting until the test accepts the
    // login or disconnects.
    if (refuseConnect || connected || connecting) return false;
    connects.push_back({host, port, password, std::move(loginValues)});
    connecting = true;
    return true;
}

void FakeTransport::Disconnect() {
    if (!connected && !connecting) return;
    // Read before the flags are cleared, because it decides the event: a live session ends as
    // disconnected, a pending attempt as a failed connection. With neither, no event is raised at
    // all.
    const bool wasConnected = connected;
    connected = connecting = false;
    if (wasConnected) Push(engine::net::DisconnectedEvent{engine::net::DisconnectReason::Disconnected, {}});
    else Push(engine::net::ConnectFailedEvent{engine::net::FailCode::FailedToConnect, {}});
}

std::vector<engine::net::ClientEvent> FakeTransport::Service() {
    // The queue is emptied before anything is handled, so an event pushed while the client works
    // through this batch waits for the next call.
    std::vector<engine::net::ClientEvent> out(std::make_move_iterator(events.begin()), std::make_move_iterator(events.end()));
    events.clear();
    return out;
}

bool FakeTransport::SendCall(engine::net::ViewId viewId, const std::string& method, const engine::net::Values& args) {
    // An attempt still pending is not enough. A refused call leaves no trace in `sent`, so tests
    // can take each entry there as having gone out over a live session.
    if (!connected) return false;
    sent.push_back({viewId, method, args});
    return true;
}

bool FakeTransport::SendState(engine::net::ViewId viewId, const engine::net::Values& values) {
    if (!connected) return false;
    // States have a log of their own, so Named, which searches `sent`, never returns them.
    states.push_back({viewId, "state", values});
    return true;
}

// Queues what the client sees on a successful login, in this order: the connection itself, then
// the server's welcome with the coin rate. It does not check that an attempt was pending.
void FakeTransport::AcceptLogin(int coinRate) {
    connecting = false;
    connected = true;
    Push(engine::net::ConnectedEvent{playerId});
    ServerCall(engine::net::kSessionView, "ConectadoComSucesso", {engine::net::Value(coinRate)});
}

// Only queues the call, connected or not; the client learns of it when the transport is next
// serviced.
void FakeTransport::ServerCall(engine::net::ViewId view, std::string method, engine::net::Values args) {
    Push(engine::net::CallReceivedEvent{view, std::move(method), std::move(args)});
}

// Returns copies in the order of sending, so a result taken earlier does not change with later
// calls.
std::vector<FakeTransport::Sent> FakeTransport::Named(const std::string& method) const {
    std::vector<Sent> out;
    for (const auto& s : sent)
        if (s.method == method) out.push_back(s);
    return out;
}

// ---------------------------------------------------------------- FakeNotice

void FakeNotice::Configure(const std::string& description, Action onClose, Action onConfirm) {
    // The title is not touched here; whatever was set before stays and is what Open records.
    text = description;
    inputMode = false;
    closeButton = std::move(onClose);
    confirmButton = std::move(onConfirm);
    // Without this a Submit could still reach the handler of an earlier password question.
    onInput = nullptr;
}

void FakeNotice::ConfigureInput(const std::string& description, const CustomInputSettings& s, Action onClose,
                                std::function<void(const std::string&)> onFinishInput) {
    text = description;
    inputMode = true;
    settings = s;
    closeButton = std::move(onClose);
    // An input window is confirmed through Submit, so a confirm action left from an earlier
    // message is dropped.
    confirmButton = nullptr;
    onInput = std::move(onFinishInput);
}

void FakeNotice::Open(Action onOpen) {
    open = true;
    // Recorded at the moment of opening, so a message that is replaced soon afterwards can still
    // be found, and one opened twice appears twice.
    history.emplace_back(title, text);
    if (onOpen) onOpen();
}

void FakeNotice::Close(Action onClose) {
    open = false;
    if (onClose) onClose();
}

bool FakeNotice::PressClose() {
    if (!open || !closeButton) return false;
    // Copied before the call, because the action may configure this same notice again and so
    // replace `closeButton` while it is running. The notice does not close by itself here: that is
    // left to the action.
    Action a = closeButton;
    a();
    return true;
}

bool FakeNotice::Submit(const std::string& input) {
    if (!open || !inputMode || !onInput) return false;
    const int n = static_cast<int>(input.size());
    // Both limits are inclusive: with 3 and 5, "nope" passes and "no" is refused without reaching
    // the handler. The length is counted in bytes.
    if (n < settings.minLetters || n > settings.maxLetters) return false;
    // Copied for the same reason as in PressClose: the handler may put up another message, which
    // clears `onInput`.
    auto f = onInput;
    f(input);
    return true;
}

// ---------------------------------------------------------------- ArenaProbe

void ArenaProbe::Configure(const RoomProps& room) {
    configured = room;
    events.push_back("configure");
}

void ArenaProbe::UpdateTeamScore(int team1, int team2) {
    // The arena's calls become plain text in order of arrival, so UpdateTeamScore(2, 1) reads
    // "score 2 1". Saw compares whole entries, not parts of them.
    events.push_back("score " + std::to_string(team1) + " " + std::to_string(team2));
}

bool ArenaProbe::Saw(const std::string& e) const {
    for (const auto& x : events)
        if (x == e) return true;
    return false;
}

// ---------------------------------------------------------------- catalogue

Character MakeCharacter(const std::string& id, int forms) {
    Character c;
    c.id = id;
    c.name = id;
    for (int i = 0; i < forms; ++i) {
        CharacterInternal f;
        // Only Power differs between forms, 10 for the first and 20 for the second, so it shows
        // which form is in use.
        f.Attribute.attributeData = {{AttributeType::Power, 10.0f + 10.0f * static_cast<float>(i)},
                                     {AttributeType::Defense, 4.0f},
                                     {AttributeType::EnergyRate, 3.0f},
                                     {AttributeType::Speed, 2.0f},
                                     {AttributeType::SoulRate, 2.0f},
                                     {AttributeType::ComboSpeed, 1.0f},
                                     {AttributeType::FlySpeed, 2.0f},
                                     {AttributeType::FlyEnergyRate, 1.0f}};
        f.Attribute.jumpSpeed = {5.0f, 4.0f};
        f.CanFly = true;
        // The first form may enter beginner and hero rooms, the later ones only god rooms, and
        // none a villain room. The refusals tested in the dialogs rest on this.
        f.MatchPermission = i == 0 ? std::vector<CharacterMatch>{CharacterMatch::Beginner, CharacterMatch::Hero}
                                   : std::vector<CharacterMatch>{CharacterMatch::God};
        for (int k = 0; k < 2; ++k) {
            CharacterSkin s;
            s.id = "skin" + std::to_string(k);
            TechniqueCharacterSettings slot;
            slot.mp = 3.0f;
            s.techniqueData.push_back(slot);
            f.skinData.push_back(std::move(s));
        }
        c.Data.push_back(std::move(f));
    }
    return c;
}

namespace {

// Works for every rule type with a `properly` member; the fields other than the code keep their
// defaults.
template <class T>
T Rule(const std::string& code) {
    T t;
    t.properly = code;
    return t;
}

GameMode Mode(const std::string& code, GameModeEnum e) {
    GameMode m = Rule<GameMode>(code);
    // The display name differs from the code, "O mode" against "O", so a test can tell which of
    // the two is shown. Type does the same.
    m.gameMode.names = {code + " mode"};
    m.gameModeEnum = e;
    return m;
}

CharacterType Type(const std::string& code, CharacterTypeEnum e) {
    CharacterType t = Rule<CharacterType>(code);
    t.characterType.names = {code + " type"};
    t.characterTypeEnum = e;
    return t;
}

void BuildMenu(engine::Engine& e) {
    engine::GameObject* go = e.CreateObject("Menu");
    auto* registry = go->AddComponent<GameComponents>();
    auto* chat = go->AddComponent<Chat>();
    // The panel's lines are sized here by hand, since no scene file supplies them.
    chat->messageText.resize(4);
    registry->chat = chat;
    AttachChatServer(*e.CreateObject("Chat Object"));
}

void BuildArena(engine::Engine& e) {
    engine::GameObject* go = e.CreateObject("Arena");
    auto* registry = go->AddComponent<ArenaComponents>();
    registry->arenaConfig = go->AddComponent<ArenaConfig>();
    registry->MatchUI = go->AddComponent<MatchConfigurationUI>();
    registry->Update = go->AddComponent<ControllerUpdate>();
    registry->GlobalInput = go->AddComponent<GlobalInput>();
    auto* chat = go->AddComponent<ArenaChat>();
    // Both lists get as many lines as the chat's own limits allow, so a full log has a line for
    // each entry.
    chat->messageUIList.resize(ArenaChat::kMaxLogLines);
    chat->messageChatUIList.resize(ArenaChat::kMaxChatLines);
    registry->arenaChat = chat;
    auto* idioma = go->AddComponent<IdiomaConfig>();
    idioma->traducaoFeedback = {{"roomLogJoined", {"entered the room"}},
                                {"roomLogLeft", {"left the room"}},
                                {"roomLogSelf", {"joined the fight"}}};
    registry->idiomaConfig = idioma;
    // Stands in for the match and notes what it is told; Arena() finds it again through
    // IArenaMatch::current.
    go->AddComponent<ArenaProbe>();
    engine::GameObject* ground = e.CreateObject("Ground");
    ground->SetTag("Ground");
    // The box is 1 high and centred at -0.5, so its top lies at y = 0, and it reaches 20 units to
    // each side.
    ground->transform().SetPosition({0.0f, -0.5f});
    ground->AddComponent<engine::BoxCollider2D>()->SetSize({40.0f, 1.0f});
}

// Numbers the worlds made in this process, so that each has a preference folder of its own.
std::atomic<int> g_worldCounter{0};

}  // namespace

// ---------------------------------------------------------------- ClientWorld

ClientWorld::ClientWorld(const std::string& label, std::unique_ptr<INetTransport> transport,
                         engine::net::ClientOptions options) {
    e.MakeCurrent();
    engine::LogSink::Current().SetEcho(false);
    engine::LogSink::Current().SetPrefix(label + ": ");
    e.AddSubsystem(std::make_unique<engine::PhysicsWorld>(
        engine::LoadPhysicsSettings(std::filesystem::path(ARENA_SOURCE_DIR) / "data" / "physics_layers.json")));
    // No transport given means a real one over ENet. `options` matters only in that case.
    if (!transport) transport = std::make_unique<EnetTransport>(std::move(options));
    e.AddSubsystem(std::make_unique<NetworkSubsystem>(std::move(transport)));

    // Process id, counter and label keep worlds apart, even those of test programs running at the
    // same time. The folder is emptied first because an earlier process with the same id may have
    // left one behind.
    prefsDir = std::filesystem::temp_directory_path() /
               ("arena_network_" + std::to_string(::getpid()) + "_" + std::to_string(g_worldCounter++) + "_" + label);
    std::filesystem::remove_all(prefsDir);
    std::filesystem::create_directories(prefsDir);
    auto opened = engine::PrefsDatabase::Open(prefsDir);
    if (!opened.database) throw std::runtime_error("the network tests' preferences did not open: " + opened.error);
    prefs = std::move(opened.database);
    // Done before the profile and the managers exist, so whatever they read or store goes to the
    // scratch folder.
    engine::PrefsDatabase::SetCurrent(prefs.get());

    CharacterDatabase db;
    CharacterData group;
    group.Data.push_back(MakeCharacter("hero", 2));
    db.database.push_back(std::move(group));
    databases.push_back(std::move(db));
    for (AttributeType t : {AttributeType::Power, AttributeType::Defense, AttributeType::EnergyRate}) {
        Upgrade u;
        u.Type = t;
        u.Key = "up" + std::to_string(static_cast<int>(t));
        u.factor = 1.0f;
        upgradeList.push_back(u);
    }
    // The order is part of the fixture: the room-creation tests step through these lists by
    // position, from O to B to G and from A to H to V.
    othersData.gameModeList = {Mode("O", GameModeEnum::Free), Mode("B", GameModeEnum::Beginner), Mode("G", GameModeEnum::Gods)};
    othersData.characterTypeList = {Type("A", CharacterTypeEnum::AllTypes), Type("H", CharacterTypeEnum::Hero),
                                    Type("V", CharacterTypeEnum::Villain)};
    othersData.matchList = {Rule<MatchProperty>("DM"), Rule<MatchProperty>("TM")};
    othersData.gameTypeList = {Rule<GameType>("N")};
    othersData.nicknameProperties = {{"55", "<color=#99FFFF>[MOD]</color>"}};
    Map map;
    map.id = 0;
    map.roomBackground = "bg0";
    // The room-creation test meets this number as the upper limit of the player count.
    map.playerQuantity = 4;
    maps.mapList = {map};

    {
        engine::Engine::BuildScope scope(e);
        engine::GameObject* reg = e.CreateObject(StaticComponents::kTemplateName);
        // Keeps the registry object through scene loads; otherwise the load at the end of this
        // constructor would take the profile, the managers and the client with it.
        e.DontDestroyOnLoad(reg);
        statics = reg->AddComponent<StaticComponents>();
        database = reg->AddComponent<Database>();
        upgrades = reg->AddComponent<UpgradeManager>();
        profile = reg->AddComponent<UserData>();
        social = reg->AddComponent<SocialManager>();
        score = reg->AddComponent<ScoreManager>();
        ranking = reg->AddComponent<RankingCharacter>();
        others = reg->AddComponent<Others>();
        // The registry holds plain pointers to `othersData` and `maps`, which are members of this
        // world and must stay in place as long as the components use them.
        others->data = &othersData;
        database->SetDatabases(databases);
        upgrades->SetDatabase(upgradeList);
        profile->database = database;
        profile->upgradeManager = upgrades;
        // Asks the profile at each call and stores no character, so a later selection is followed.
        upgrades->selectedCharacter = [p = profile] { return p->SelectedCharacter(); };
        statics->Database = database;
        statics->upgradeManager = upgrades;
        statics->UserData = profile;
        statics->socialManager = social;
        statics->ScoreManager = score;
        statics->ranking = ranking;
        statics->others = others;
        statics->mapList = &maps;
        client = AttachNetworkClient(*reg);
        statics->networkClient = client;
        // Set once all the references above are in place, so code that goes through the instance
        // finds them filled.
        StaticComponents::instance = statics;
    }
    // Has to follow SetDatabases, as "hero" is looked up in the catalogue built above. The
    // upgrades are then loaded for the same id.
    profile->SelectCharacter("hero");
    upgrades->Load("hero");

    RegisterNetworkTemplates(e);
    // These two scenes stay empty: a switch to them works, but builds nothing.
    e.RegisterScene("Loader", 0, [](engine::Engine&) {});
    e.RegisterScene("Cadastro", 1, [](engine::Engine&) {});
    e.RegisterScene("Game", 2, BuildMenu);
    e.RegisterScene("Multiplayer", 3, BuildArena);
    e.LoadSceneNow("Game");
}

ClientWorld::~ClientWorld() {
    // Another world may have become current since this one was built. The global pointers are
    // cleared in this body because the members they point to are destroyed right after it.
    e.MakeCurrent();
    engine::PrefsDatabase::SetCurrent(nullptr);
    StaticComponents::instance = nullptr;
    std::error_code ec;
    // The form with an error code does not throw on a file error, which in a destructor would end
    // the program.
    std::filesystem::remove_all(prefsDir, ec);
}

void ClientWorld::SignIn(const std::string& name, const std::string& ticket, int privilege, int ranking) {
    GlobalUserInfo info(name);
    info.userP = privilege;
    info.SetUserRanking(ranking);
    info.ticket = ticket;
    // Puts the user straight into the social manager, with no web request. The user id follows
    // from the name: "ann" becomes "user-ann".
    social->Register(info, "user-" + name);
}

ArenaChat* ClientWorld::ArenaChatPanel() const {
    // Null outside the arena scene, so a test can also use it to see which scene it is in.
    // LobbyChat works the same way for the menu.
    return ArenaComponents::instance ? ArenaComponents::instance->arenaChat : nullptr;
}

Chat* ClientWorld::LobbyChat() const { return GameComponents::instance ? GameComponents::instance->chat : nullptr; }

// Null when there is no match, and also when the current one is not the probe.
ArenaProbe* ClientWorld::Arena() const { return dynamic_cast<ArenaProbe*>(IArenaMatch::current); }

std::vector<PlayerInstance*> ClientWorld::Fighters() const {
    std::vector<PlayerInstance*> out;
    // Goes through the views created over the network and keeps those with a PlayerInstance;
    // others, such as the room's own object, are passed over.
    if (auto* net = e.Get<NetworkSubsystem>())
        for (NetworkView* v : net->CreatedViews())
            if (auto* p = v->gameObject().GetComponent<PlayerInstance>()) out.push_back(p);
    return out;
}

ScriptedClientTest::ScriptedClientTest(const std::string& label) {
    auto t = std::make_unique<FakeTransport>();
    // The pointer is taken before ownership moves to the world, and is good only as long as `w`
    // lives.
    net = t.get();
    w = std::make_unique<ClientWorld>(label, std::move(t));
}

ScriptedClientTest::~ScriptedClientTest() = default;

void ScriptedClientTest::LogIn(std::uint16_t port) {
    // Connect puts the fake into its connecting state, AcceptLogin queues the connection and the
    // welcome, and the one frame delivers both.
    w->client->Connect({"127.0.0.1", port}, {}, {});
    net->AcceptLogin();
    w->Frame();
}

void ScriptedClientTest::EnterDefaultRoom() {
    net->ServerCall(engine::net::kSessionView, "Grid_ConnectedToRoom",
                    {engine::net::Value(RoomProps{}.ToJsonText())});
    // The join is handled in a frame of its own, so the room's network object arrives only after
    // the client has dealt with entering the room. The room has the default properties throughout.
    w->Frame();
    net->Push(engine::net::ObjectCreatedEvent{30, 0, false, "Room", {engine::net::Value(1)}, ""});
    w->Frame();
}

}  // namespace arena::test
