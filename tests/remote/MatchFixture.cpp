/*
 * Builds a complete match without a server or a screen and gives tests short calls to play the
 * server's part. A helper packs its arguments into an event, Deliver() queues it on the scripted
 * transport and runs a frame, and in that frame the session collects it through Service(). Calls
 * made by the client go the other way into the transport's sent list, where tests read them by
 * name. The constructor wires storage, session, economy, configuration, map and match in that
 * order, and a test then creates the room before it relies on anything the room provides.
 */
#include "MatchFixture.hpp"

#include "core/SceneRegistries.hpp"
#include "fighter/FighterNetworkTemplates.hpp"
#include "fighter/GlobalInput.hpp"
#include "fighter/PlayerCommand.hpp"
#include "fighter/PlayerInstance.hpp"
#include "fighter/RPCS.hpp"
#include "network/ArenaChat.hpp"
#include "network/NetworkSubsystem.hpp"
#include "network/NetworkTemplates.hpp"
#include "platform/core/Engine.hpp"
#include "remote/GadgetConfig.hpp"
#include "techniques/TechniquePooling.hpp"
#include "techniques/TechniqueTemplates.hpp"
#include "web/GlobalRankingInsert.hpp"
#include "web/SocialManager.hpp"

namespace arena::test {

// ---------------------------------------------------------------- ScriptedTransport

std::vector<engine::net::ClientEvent> ScriptedTransport::Service() {
    // One call hands over everything queued so far, in order. The events are moved, which leaves
    // emptied elements in the queue, so it must be cleared before the next call.
    std::vector<engine::net::ClientEvent> out(std::make_move_iterator(events.begin()),
                                              std::make_move_iterator(events.end()));
    events.clear();
    return out;
}

bool ScriptedTransport::SendCall(engine::net::ViewId viewId, const std::string& method,
                                 const engine::net::Values& args) {
    // A call made while disconnected fails and is not recorded, so the sent list holds just the
    // calls that went out.
    if (!connected) return false;
    sent.push_back({viewId, method, args});
    return true;
}

// Returns copies, so a result stays valid after a test clears the sent list.
std::vector<ScriptedTransport::Sent> ScriptedTransport::Named(const std::string& method) const {
    std::vector<Sent> out;
    for (const auto& s : sent)
        if (s.method == method) out.push_back(s);
    return out;
}

// ---------------------------------------------------------------- MatchWorld

namespace {

// Makes the two opposite designs the tests need. The ball flies at speed 4 and expires after 3
// seconds. The sustained beam has no speed, hangs on its caster and lasts until something ends it.
TechniqueProperty Design(TechniqueType type, bool sustained) {
    TechniqueProperty p;
    p.id = sustained ? "beam" : "ball";
    p.type = type;
    p.damageType = type == TechniqueType::Blast ? TechniqueDamageType::Blast : TechniqueDamageType::EnergyBall;
    p.attributes.speed = sustained ? 0.0f : 4.0f;
    p.collider.radius = 0.1f;
    p.collider.ignoreGround = true;  // casts near the floor must not end on it
    TechniqueArtProperty art;
    art.name = "a";
    art.baseSprite = "sprite:tech/test-body";
    // The head sprite, the trail material and the blast settings are filled in for the blast type
    // alone; a ball keeps their defaults.
    if (type == TechniqueType::Blast) {
        art.blastRenderer.sprite = "sprite:tech/test-head";
        art.blastRenderer.material = "material:trail/test";
        p.blastSettings = {0.2f, 0.1f, 0.15f};
    }
    p.artConfig = {art};
    p.settings.move = !sustained;
    // A design ends either by callback or by its timer, never both: for the beam the timer is off,
    // so without an end message or a direct release it would stay in use.
    p.settings.finishByCallback = sustained;
    p.destroySettings.Enable = !sustained;
    p.destroySettings.TimeToDestroy = 3.0f;
    p.setParent = sustained;
    return p;
}

KillProps Reward(const char* message, CoinType type, int value) {
    KillProps k;
    k.killMessage = message;
    k.coinType = type;
    k.value = value;
    return k;
}

CoinProperty Coin(int id, const char* icon) {
    CoinProperty p;
    p.id = id;
    p.cryptoKey = "t" + std::to_string(id);
    p.icon = icon;
    return p;
}

}  // namespace

// The order matters in several places: the store is opened before the balances are loaded, the
// templates are registered before the first server event, and the match data is filled before the
// match is built from it.
MatchWorld::MatchWorld() {
    // The fighter world opens its preference store in a folder it has just removed; open it in a
    // folder that exists, so that balances, items and scores are stored.
    if (!prefs) {
        std::filesystem::create_directories(prefsDir);
        prefs = engine::PrefsDatabase::Open(prefsDir, engine::PrefsDurability::Normal).database;
        // The store is published as a plain pointer; the fixture's prefs member keeps owning it.
        engine::PrefsDatabase::SetCurrent(prefs.get());
    }
    // Technique slots of every form's first skin: 0 a ball, 1 a sustained beam, each after 0.2 s.
    ball = Design(TechniqueType::EnergyBall, false);
    beam = Design(TechniqueType::Blast, true);
    for (CharacterDatabase& db : databases)
        for (CharacterData& group : db.database)
            for (Character& c : group.Data)
                for (CharacterInternal& form : c.Data) {
                    // Each form must already have a skin with at least one slot, since front() is
                    // not checked. With one slot present, the appended beam lands at index 1, the
                    // index the replica tests cast.
                    auto& slots = form.skinData.front().techniqueData;
                    // The slots point at the fixture's own members, which lets a test recognise a
                    // design by comparing addresses.
                    slots.front().techniqueProperty = &ball;
                    slots.front().specialTime = 0.2f;
                    slots.front().specialOffset = {0.3f, 0.1f};
                    TechniqueCharacterSettings sustained;
                    sustained.techniqueProperty = &beam;
                    sustained.specialTime = 0.2f;
                    sustained.specialOffset = {0.3f, 0.3f};
                    slots.push_back(sustained);
                }

    // The game-server connection under the real session.
    auto scripted = std::make_unique<ScriptedTransport>();
    // The raw pointer must be taken before the move below, which leaves the unique pointer empty.
    // The subsystem owns the transport from then on.
    transport = scripted.get();
    e.AddSubsystem(std::make_unique<NetworkSubsystem>(std::move(scripted)));
    RegisterNetworkTemplates(e);
    RegisterRemoteTemplates(e);
    engine::GameObject* sessionObject = e.CreateObject("Session");
    client = AttachNetworkClient(*sessionObject);
    // Set by hand because the scripted Connect() always returns false, so no real connection
    // sequence can set it.
    client->isConnected = true;
    statics->networkClient = client;

    // Balances, items, the configuration assets and the map.
    engine::GameObject* reg = &statics->gameObject();
    coins = reg->AddComponent<CoinManager>();
    coins->AddCurrency(CoinData("Gold", CoinType::Yellow, Coin(1, "icon:coin/gold")));
    coins->AddCurrency(CoinData("Ruby", CoinType::Red, Coin(2, "icon:coin/ruby")));
    coins->Load("777");
    statics->coinManager = coins;
    profile = reg->AddComponent<UserData>();
    profile->database = database;
    profile->upgradeManager = upgrades;
    profile->SelectCharacter("hero");
    statics->UserData = profile;
    social = reg->AddComponent<SocialManager>();
    statics->socialManager = social;
    items = reg->AddComponent<PlayerItem>();
    items->SetItemCount(3);
    statics->itemInfo = items;

    // These codes are the ones RoomRecord() writes into a room. Change them in both places
    // together, or the room will name a mode the configuration does not list.
    GameMode open;
    open.properly = "O";
    MatchProperty dm, tm;
    dm.properly = "DM";
    tm.properly = "TM";
    CharacterType all;
    all.properly = "A";
    GameType normal;
    normal.properly = "N";
    othersData.gameModeList = {open};
    othersData.matchList = {dm, tm};
    othersData.characterTypeList = {all};
    othersData.gameTypeList = {normal};
    // The position in this list is the gadget kind: 0 life, 1 form, 2 energy, 3 money.
    othersData.gadgetsSprites = {"icon:gadget/life", "icon:gadget/form", "icon:gadget/energy", "icon:gadget/money"};
    othersData.rankValues = {0, 10, 50};
    othersData.colorProps = {{"White", engine::Color::White(), "#FFFFFF"}, {"Red", {1, 0, 0, 1}, "#FF0000"}};
    engine::GameObject* config = e.CreateObject("Configuration");
    others = config->AddComponent<Others>();
    // The component points at the fixture's member, so a test can change othersData and the
    // component refers to the changed data.
    others->data = &othersData;
    statics->others = others;
    gameConfig.gameAppKey = "test-app-key";
    configuracao = config->AddComponent<ConfiguracaoLua>();
    configuracao->data = &gameConfig;
    statics->configuracaoLua = configuracao;

    Map map;
    map.id = kMapId;
    map.mapName.names = {"Test Flats"};
    map.backgroundMaterial = "material:test";
    map.backgroundSize = {-0.95f, 1.0f};
    // The whole level is shifted by this amount, so spawn point 1 at (4, 0.5) ends up at (5, 0.5).
    map.instantiateMapPos = {1.0f, 0.0f};
    map.cameraLimite = 4.0f;
    map.cameraSize = 2.5f;
    map.cameraStartPos = {0.0f, 1.0f};
    map.gravityScale = 3.0f;
    map.Min_x = -6.0f;
    map.Max_x = 6.0f;
    // Blocks are given as centre and size. The ground spans x from -8 to 8 with its top at 0, and
    // the wall spans x from -8.5 to -8, so it closes the left edge without a gap.
    map.mapObject.blocks = {{LevelBlock::Kind::Ground, {0.0f, -0.5f}, {16.0f, 1.0f}, "tile:test-ground"},
                            {LevelBlock::Kind::Wall, {-8.25f, 2.0f}, {0.5f, 5.0f}, ""}};
    // Unlike the blocks, a kill zone is given by two corners. Its top at -2 lies one unit below
    // the underside of the ground.
    map.mapObject.killZones = {{{-10.0f, -6.0f}, {10.0f, -2.0f}}};
    map.mapObject.spawnPoints = {{-4.0f, 0.5f}, {4.0f, 0.5f}};
    maps.mapList = {map};
    statics->mapList = &maps;

    // The advertising network and component, alive (the registry object is not).
    engine::GameObject* adObject = e.CreateObject("Advertising");
    ads = adObject->AddComponent<engine::SimulatedAdNetwork>();
    ads->settings.loadSeconds = 0.5f;
    ads->settings.interstitialSeconds = 2.0f;
    ads->settings.rewardedSeconds = 3.0f;
    propaganda = adObject->AddComponent<Propaganda>();
    statics->propaganda = propaganda;

    // The arena's match objects, with two kill rewards and three items.
    matchData.killRewards.defeatConfig = {Reward("First blood", CoinType::Yellow, 10),
                                          Reward("Again!", CoinType::Red, 2)};
    matchData.items = {{0, "a", "", ""}, {1, "b", "", ""}, {2, "c", "", ""}};
    matchData.scoreBadges = {"bronze", "silver", "gold"};
    match = BuildArenaMatch(e, *arenaRegistry, matchData);
    match.arenaConfig->podeVoar = true;
    engine::GameObject* chatObject = e.CreateObject("ArenaChat");
    arenaChat = chatObject->AddComponent<ArenaChat>();
    arenaRegistry->arenaChat = arenaChat;
    rankingInsert = chatObject->AddComponent<GlobalRankingInsert>();
    arenaRegistry->rankingInsert = rankingInsert;

    // The technique pool for replica casts.
    RegisterTechniqueTemplates(e);
    pool = BuildTechniquePool(e);
    // The counts are set before the frame below, the first to run with the pool in place.
    pool->warmCount = {2, 1};
    Frame();
}

// This body runs before the base class is torn down, so the engine it uses is still there.
MatchWorld::~MatchWorld() {
    // The pool goes first: pooled objects that never woke (inactive since they were made) are not
    // told when they are destroyed, so the pool must not outlive them with pointers to them.
    if (pool) e.DestroyImmediate(&pool->gameObject());
}

// One event per frame: when this returns, the frame that handled the event is over and a test can
// check its results directly.
void MatchWorld::Deliver(engine::net::ClientEvent event) {
    transport->events.push_back(std::move(event));
    Frame();
}

void MatchWorld::ServerCall(engine::net::ViewId view, std::string method, engine::net::Values args) {
    Deliver(engine::net::CallReceivedEvent{view, std::move(method), std::move(args)});
}

Room* MatchWorld::CreateRoom() {
    Deliver(engine::net::ObjectCreatedEvent{kRoomObject, 0, false, "Room", {engine::net::Value(7)}, ""});
    // The pointer comes from the class's own static instance, not from a lookup of the view, so it
    // reports whatever room is current after the frame.
    return Room::instance;
}

GadgetConfig* MatchWorld::CreateGadget(int kind, int spawn) {
    // Views count up from kFirstGadget and the number is used up even if creation fails, so two
    // gadgets of one test never share a view.
    const engine::net::ViewId view = nextGadget_++;
    Deliver(engine::net::ObjectCreatedEvent{
        view, 0, false, kGadgetTemplate, {engine::net::Value(kind), engine::net::Value(spawn)}, ""});
    NetworkView* v = NetworkSubsystem::Of(e).FindView(view);
    // Null when the view does not exist after the frame, or when its object carries no gadget
    // component.
    return v ? v->gameObject().GetComponent<GadgetConfig>() : nullptr;
}

void MatchWorld::KillLine(int ownerId, const std::string& targetTeam, int victimId) {
    using engine::net::Value;
    // The receiver goes by position, so the order of these ten values is the contract: the
    // killer's id is second, the target's team sixth and the victim's id last.
    ServerCall(kRoomObject, "UpdateLogPVP",
               {Value("killer"), Value(ownerId), Value(0), Value("victim"), Value(0), Value(targetTeam), Value("NT"),
                Value(0), Value(0), Value(victimId)});
}

void MatchWorld::GadgetLine(int kind, int takerId) {
    using engine::net::Value;
    // The kind is fourth and the taker's id last. The line names no gadget view, so a test can
    // send it without any gadget in the arena.
    ServerCall(kRoomObject, "UpdateLogGadget", {Value("taker"), Value(""), Value(0), Value(kind), Value(takerId)});
}

RoomProps MatchWorld::RoomRecord(const std::string& matchCode, bool canFly) {
    RoomProps r;
    r.roomName = "test";
    r.roomGameMode = "O";
    r.roomMatch = matchCode;
    r.roomCharacterType = "A";
    r.roomGameType = "N";
    r.roomMap = kMapId;
    r.groupID = 7;
    r.roomCanFly = canFly;
    return r;
}

PlayerInstance* MatchWorld::LocalFighter(const FighterSetup& setup) {
    PlayerInstance* p = SpawnLanded(setup, {0.0f, 0.05f});
    if (!p) return nullptr;
    // The fighter is spawned directly and not by a server event, so it gets its view number here.
    p->NetworkPlayer()->viewId = kLocalFighter;
    globalInput->_controller = p->Controller();
    // Cleared last, so a test does not count calls sent while the fighter spawned and landed.
    transport->sent.clear();
    return p;
}

PlayerInstance* MatchWorld::Replica(const FighterSetup& setup, engine::Vector2 at) {
    FighterSetup s = setup;
    // An untouched id becomes 52, which the tests expect. The default id itself therefore cannot
    // be requested for a replica.
    if (s.networkId == FighterSetup{}.networkId) s.networkId = 52;
    PlayerInstance* p = Spawn(false, s, at);
    if (p) p->InitializePlayer();
    return p;
}

}  // namespace arena::test
