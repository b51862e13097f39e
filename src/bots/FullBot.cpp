/*
 * Drives a whole game client as one bot, from connecting to a server through joining a room to
 * fighting in the arena. Start builds the client and begins the connection; after that each Step
 * ticks the engine once and then moves a phase machine on by what the tick changed. Bots of one
 * room meet through LightShared, where the leader publishes the room's id or its failure. The
 * game's registries are reached through per-thread instances, so the client is made current before
 * they are used. Stop begins an orderly leave that later Steps complete.
 */
#include "bots/FullBot.hpp"

#include "customisation/CustomizationDatabase.hpp"
#include "customisation/CustomizationManager.hpp"

#include <algorithm>
#include <cstdio>

#include "scenes/GameClient.hpp"
#include "catalogue/Character.hpp"
#include "catalogue/Database.hpp"
#include "core/UserData.hpp"
#include "arena/ArenaConfig.hpp"
#include "bots/BotDriver.hpp"
#include "core/GameData.hpp"
#include "core/SceneRegistries.hpp"
#include "core/StaticComponents.hpp"
#include "fighter/BasePlayerInstance.hpp"
#include "fighter/ControllerRigidbody.hpp"
#include "fighter/GlobalInput.hpp"
#include "fighter/PlayerInstance.hpp"
#include "network/NetTransport.hpp"
#include "network/NetworkClient.hpp"
#include "network/NetworkSubsystem.hpp"
#include "network/NetworkView.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "remote/DefeatController.hpp"
#include "remote/DefeatEnemyController.hpp"
#include "web/SocialManager.hpp"
#include "scenes/GameScenes.hpp"
#include "scenes/SceneList.hpp"

namespace arena::bots {
namespace {
using engine::net::Value;

// Applies to Connecting, Lobby and Joining one by one: the deadline is set anew on entering each.
// The arena phase has no time limit of its own.
constexpr double kPhaseTimeoutMs = 30000.0;
constexpr double kLeaveGraceMs = 3000.0;
constexpr double kMaxFrameSeconds = 0.05;
// Bots talk to the game server they were given and to nothing else: no web backend. Requests the
// client might still make go to a loopback port that refuses them at once.
constexpr const char* kNoBackend = "http://127.0.0.1:0";
}  // namespace

// options and shared are kept as references, so both must outlive the bot. The seed fixes the
// bot's random draws: its pace, its respawn delays and its outfit.
FullBot::FullBot(int index, int room, bool leader, const BotOptions& options, LightShared& shared,
                 std::filesystem::path userDir, std::uint64_t seed)
    : index_(index), room_(room), leader_(leader), options_(options), shared_(shared), userDir_(std::move(userDir)),
      rng_(seed) {}

// The body runs before the members are destroyed, so client_ still exists here and its own
// teardown follows with the right registries in place.
FullBot::~FullBot() {
    if (client_) client_->MakeCurrent();  // the engine is torn down on its own thread's registries
}

void FullBot::Fail(const std::string& why) {
    ++tally_.errors;
    std::fprintf(stderr, "arena-bots: bot %d: %s\n", index_, why.c_str());
    // Tells the room's other bots to give up instead of waiting out their own deadline in the
    // lobby. An id that was already published is left as it is, since they may be using it.
    if (leader_ && shared_.RoomId(room_) == LightShared::kUnknown) shared_.SetRoomId(room_, LightShared::kFailed);
    if (session_) session_->DisconnectFromServer();
    // Failed is final: Finished turns true and Step returns at once from then on, so a failure
    // seen by Step is counted once and not again on each frame.
    phase_ = Phase::Failed;
}

bool FullBot::Start(double nowMs) {
    std::string error;
    GameClientConfig config;
    config.userDir = userDir_;
    config.backendAddress = kNoBackend;
    client_ = GameClient::Create(config, error);
    if (!client_) {
        Fail("the game client could not start: " + error);
        return false;
    }
    // Must come before the scenes are registered and the session is used, because the registries
    // they rely on belong to the current client of this thread.
    client_->MakeCurrent();
    StaticComponents* registry = client_->StartRegistry();
    // Without an account a bot plays as a guest; the room sees it under a bot's name of its own.
    if (registry && registry->socialManager)
        registry->socialManager->RegisterWithoutLogin("Bot " + std::to_string(index_ + 1));
    // An exception from loading the authored settings or registering the scenes becomes an
    // ordinary failed start, so it ends this bot and does not leave Start.
    try {
        SceneSettings settings = AuthoredSceneSettings(client_->data());
        settings.web.baseAddress = kNoBackend;
        Host host;
        host.ipToConnect = options_.host;
        host.port = options_.port;
        settings.servers = {HostConfig{"bots", "icon:map", {host}}};
        RegisterGameScenes(client_->engine(), client_->data(), std::move(settings));
    } catch (const std::exception& ex) {
        Fail(std::string("the game's scenes could not be set up: ") + ex.what());
        return false;
    }
    // A missing registry ends in the same error as a missing session. Past this check session_ is
    // set, which is why Step uses it without testing it.
    session_ = registry ? registry->networkClient : nullptr;
    if (!session_) {
        Fail("the game client has no session with the game server");
        return false;
    }
    session_->connectionPassword = options_.password;
    Host host;
    host.ipToConnect = options_.host;
    host.port = options_.port;
    // The failure callback only raises a flag. Step looks at it after the engine tick and does the
    // actual failing there, outside the callback.
    session_->Connect(
        host, [] {}, [this] { connectFailed_ = true; });
    phase_ = Phase::Connecting;
    deadline_ = nowMs + kPhaseTimeoutMs;
    // Gives the first Step a start time, so its frame is measured from here and not from zero.
    lastFrameMs_ = nowMs;
    return true;
}

BotTally FullBot::Tally() const {
    // Starts from the bot's own counters, such as kills, deaths and errors, and lays the network's
    // figures over the copy, so repeated calls do not add anything twice.
    BotTally t = tally_;
    if (!client_) return t;
    client_->MakeCurrent();
    NetworkSubsystem& net = NetworkSubsystem::Of(client_->engine());
    t.stateUpdates = net.StatesDelivered();
    // With another kind of transport the cast gives null, and the byte and call figures keep the
    // values they have in tally_.
    auto* enet = dynamic_cast<EnetTransport*>(&net.Transport());
    if (enet) {
        const engine::net::ClientStats& s = enet->Connection().Stats();
        t.bytesUp = s.bytesOut;
        t.bytesDown = s.bytesIn;
        t.statesSent = s.statesOut;
        t.batchesReceived = s.batchesIn;
        // Messages sent include the state messages, so 120 messages with 100 states among them
        // make 20 calls.
        t.callsSent = s.messagesOut - s.statesOut;
        t.callsReceived = s.messagesIn;  // calls, creations and removals, batches excluded below
        // The subtraction is limited to what is there because the counters are unsigned: 5
        // messages and 7 batches give 0, not a huge wrapped number.
        t.callsReceived -= std::min<std::uint64_t>(t.callsReceived, s.batchesIn);
    }
    return t;
}

void FullBot::Stop(double nowMs) {
    // A second Stop changes nothing, so calling it repeatedly cannot push the leave deadline
    // further away.
    if (Finished() || stopping_) return;
    stopping_ = true;
    deadline_ = nowMs + kLeaveGraceMs;
    if (client_) {
        client_->MakeCurrent();
        if (session_) session_->DisconnectFromServer();
    }
    phase_ = Phase::Leaving;
}

void FullBot::Arena(double nowMs) {
    ArenaComponents* arena = ArenaComponents::instance;
    // The scene may not have set up its registry or input yet; the bot then simply tries again on
    // the next frame.
    if (!arena || !arena->GlobalInput) return;
    // The registry's address serves as the mark of a scene and is only compared. The fighter is
    // picked for the first arena alone, ahead of the first respawn request, and later arenas keep
    // that choice.
    if (arena != arenaSeen_) {
        // A new arena scene: give it a driver (scene objects go with the scene).
        if (!arenaSeen_) PickFighter();
        arenaSeen_ = arena;
        engine::GameObject* object = client_->engine().CreateObject("bot driver");
        driver_ = object->AddComponent<BotDriver>();
        driver_->input = arena->GlobalInput;
        // Each bot keeps its own pace: bots charging and casting in step would only ever shoot each
        // other's techniques out of the air.
        BotTuning tuning;
        tuning.chargeUntil = std::uniform_real_distribution<float>(5.0f, 9.5f)(rng_);
        tuning.lowEnergy = std::uniform_real_distribution<float>(1.0f, 3.0f)(rng_);
        tuning.techniqueInterval = std::uniform_real_distribution<float>(0.5f, 1.2f)(rng_);
        driver_->brain = BotBrain(tuning);
        engine::Engine* e = &client_->engine();
        // Holds the engine and asks for the created views on each call, so fighters that came or
        // went since the last call are taken into account. Views without a fighter, or whose
        // fighter reports IsNetworkClient, are left out.
        driver_->opponents = [e](std::vector<BasePlayerInstance*>& out) {
            for (NetworkView* v : NetworkSubsystem::Of(*e).CreatedViews())
                if (auto* f = v->gameObject().GetComponent<BasePlayerInstance>(); f && !f->IsNetworkClient())
                    out.push_back(f);
        };
        if (options_.verbose) {
            const int index = index_;
            GlobalInput* input = arena->GlobalInput;
            driver_->trace = [index, input, n = 0](const BotSnapshot& s, const BotCommands& c) mutable {
                // The counter goes up before the alive test, so dead frames count too; a line is
                // printed at calls 0, 30, 60 and so on if the fighter lives at that moment.
                if (n++ % 30 != 0 || !s.alive) return;
                std::string held;
                if (const PlayerInstance* p = input->Instance()) {
                    if (p->LeftButtonPressed) held += " left-held";
                    if (p->RightButtonPressed) held += " right-held";
                    if (p->OnTechnique) held += " casting";
                    if (p->Charging) held += " charging";
                    if (p->OnBlock) held += " blocking";
                    if (p->OnCombat) held += " combo";
                    if (const ControllerRigidbody* body = p->ControllerRigidbody(); body && body->RB()) {
                        const engine::Vector2 v = body->RB()->velocity();
                        char text[64];
                        std::snprintf(text, sizeof text, " velocity (%.2f, %.2f)", v.x, v.y);
                        held += text;
                    }
                }
                std::fprintf(stderr,
                             "arena-bots: bot %d: at (%.2f, %.2f) life %.2f energy %.1f%s%s%s%s enemy %s -> move %d%s%s%s%s "
                             "technique %d%s\n",
                             index, s.x, s.y, s.life, s.energy, s.grounded ? " grounded" : "", s.flying ? " flying" : "",
                             s.obstacleAhead ? " obstacle" : "", held.c_str(),
                             s.enemy ? ("(" + std::to_string(s.enemy->x) + ", " + std::to_string(s.enemy->y) + ")").c_str()
                                     : "none",
                             c.move, c.jump ? " jump" : "", c.charge ? " charge" : "", c.block ? " block" : "",
                             c.melee ? " melee" : "", c.technique, c.transform ? " transform" : "");
            };
        }
        // Schedules the first spawn 0.5 to 1.5 seconds ahead. The draw comes from the bot's own
        // generator, so bots with different seeds need not all ask at the same moment.
        respawnAt_ = nowMs + std::uniform_real_distribution<double>(500.0, 1500.0)(rng_);
        if (arena->arenaConfig && arena->arenaConfig->isCustomMode) DressAtRandom();
        killsAtArena_ = 0;
        defeatSeen_ = false;
    }
    PlayerInstance* mine = arena->GlobalInput->Instance();
    // A changed pointer means another fighter, and a non-null one counts as a respawn. Clearing
    // fighterDead_ lets the next death schedule its own respawn.
    if (mine != fighter_) {
        fighter_ = mine;
        fighterDead_ = false;
        if (mine) ++tally_.respawns;
    }
    // fighterDead_ makes this run once per death. Without it the delay would be drawn anew on each
    // frame and the respawn time would keep moving away.
    if (fighter_ && fighter_->Dead && !fighterDead_) {
        fighterDead_ = true;
        respawnAt_ = nowMs + std::uniform_real_distribution<double>(2500.0, 4000.0)(rng_);
    }
    // A death counts once the server confirmed it: the defeat screen opens.
    const bool defeated = arena->defeatController && arena->defeatController->IsDefeatShow();
    // Counts the moment the screen opens, not the frames it stays up.
    if (defeated && !defeatSeen_) ++tally_.deaths;
    defeatSeen_ = defeated;
    if (arena->defeatEnemyController) {
        // The banner counts the kills the server credited to this player (a fall is nobody's), also
        // one made by a fighter that fell in the same exchange.
        const int kills = arena->defeatEnemyController->GetTotalDefeatCount();
        // Only the growth since the last frame is added: a total going from 3 to 5 adds 2. A total
        // that drops adds nothing and becomes the new base.
        if (kills > killsAtArena_) tally_.kills += static_cast<std::uint64_t>(kills - killsAtArena_);
        killsAtArena_ = kills;
    }
    // Without a live fighter: the respawn button (first spawn) or the defeat screen's confirm.
    const bool alive = fighter_ && !fighter_->Dead;
    if (!alive && respawnAt_ > 0 && nowMs >= respawnAt_) {
        respawnAt_ = nowMs + 5000.0;  // try again later if nothing came
        // An open defeat screen has to be answered through its own controller; the plain respawn
        // request is for when none is showing.
        if (arena->defeatController && arena->defeatController->IsDefeatShow())
            arena->defeatController->Respaw();
        else if (arena->arenaConfig)
            arena->arenaConfig->RespawPlayer();
    }
}

void FullBot::PickFighter() {
    // Computer players come as different fighters: the bot's number walks through the catalogue's
    // characters, then through their skins, passing over the fighter a new player starts with, so
    // that no bot can be taken for the player.
    StaticComponents* r = StaticComponents::instance;
    if (!r || !r->Database || !r->UserData) return;
    // Flattens the databases and their groups into one list, whose order decides which bot number
    // gets which character.
    std::vector<const Character*> all;
    for (const CharacterDatabase* db : r->Database->characterDatabase)
        if (db)
            for (const CharacterData& group : db->Database())
                for (const Character& c : group.Data) all.push_back(&c);
    if (all.empty()) return;
    // Looks at the first form's skins only and returns at least 1, so the result can be used as a
    // divisor below.
    auto skinsOf = [](const Character* c) {
        const CharacterInternal* form = c->Data.empty() ? nullptr : &c->Data.front();
        return form ? std::max<size_t>(form->skinData.size(), 1) : size_t{1};
    };
    size_t looks = 0;
    for (const Character* c : all) looks = std::max(looks, skinsOf(c));
    looks *= all.size();
    const Character* chosen = nullptr;
    size_t skin = 0;
    // A negative index is raised to 0 first, as the conversion to an unsigned type would make it
    // enormous.
    size_t wanted = static_cast<size_t>(std::max(index_, 0));
    // The walk takes all characters with skin 0, then all with skin 1, wrapping for those with
    // fewer skins. With default A, then B and C, two skins each, n = 0 is passed over, so bot 0
    // gets B, bot 1 gets C and bot 2 gets A in skin 1. Two rounds of the grid are tried.
    for (size_t n = 0; n < looks * 2 && !chosen; ++n) {
        const Character* c = all[n % all.size()];
        const size_t s = (n / all.size()) % skinsOf(c);
        // With a single look in the whole catalogue there is nothing else to take.
        if (looks > 1 && c->id == UserData::kDefaultCharacter && s == 0) continue;
        if (wanted-- == 0) {
            chosen = c;
            skin = s;
        }
    }
    // Numbers beyond what the two rounds hand out index the grid directly, so a character is
    // chosen however many bots there are.
    if (!chosen) {
        const size_t i = static_cast<size_t>(std::max(index_, 0));
        chosen = all[i % all.size()];
        skin = (i / all.size()) % skinsOf(chosen);
    }
    r->UserData->OverrideCharacter(chosen);
    r->UserData->OverrideSkin(static_cast<int>(skin));
}

void FullBot::DressAtRandom() {
    // A computer player in a custom room wears what the catalogue has, drawn at random; its own
    // saved choice is left as it was.
    StaticComponents* r = StaticComponents::instance;
    CustomizationManager* m = r ? r->CustomizationManager : nullptr;
    const CustomizationDatabase* catalogue = r ? r->CustomDatabase : nullptr;
    if (!m || !catalogue || !catalogue->data) return;
    // The manager is loaded before its data is replaced, so the drawn slots and techniques are
    // written last.
    if (!m->Loaded()) m->Init();
    // The seed is drawn from the bot's generator, and the catalogue's bounds are what the random
    // record is made from.
    custom::CompiledRecord dress = custom::RandomRecord(catalogue->data->bounds, rng_());
    m->data = std::move(dress.slots);
    m->techniqueData = std::move(dress.techniques);
}

void FullBot::Step(double nowMs) {
    if (Finished() || !client_) return;
    client_->MakeCurrent();
    // Time is measured between Steps but limited to 0.05 seconds: after a 200 ms stall the engine
    // advances 50 ms and the rest is dropped. A clock that steps back gives 0.
    const double frame = std::clamp((nowMs - lastFrameMs_) / 1000.0, 0.0, kMaxFrameSeconds);
    lastFrameMs_ = nowMs;
    // The tick comes before the phase checks, so they judge the connection and scene as this frame
    // left them.
    client_->engine().Tick(frame);

    // Handled ahead of the failure checks below, because a closed connection is the wanted result
    // here and must not be counted as a lost server.
    if (phase_ == Phase::Leaving) {
        if (!session_->isConnected || nowMs > deadline_) phase_ = Phase::Done;
        return;
    }
    if (connectFailed_) return Fail("could not connect to " + options_.host + ":" + std::to_string(options_.port));
    switch (phase_) {
        case Phase::Connecting:
            if (session_->isConnected) {
                tally_.loggedIn = 1;
                phase_ = Phase::Lobby;
                deadline_ = nowMs + kPhaseTimeoutMs;
            }
            break;
        case Phase::Lobby:
            // The leader asks for the room once, as the phase changes in the same step. The others
            // look at the shared id on each frame: 0 or more means join, kFailed means give up,
            // and anything else means keep waiting until the deadline.
            if (leader_) {
                server::testclient::RoomRequest r;
                r.name = options_.roomName + " " + std::to_string(room_ + 1);
                r.map = options_.map;
                if (options_.custom) r.gameType = CustomRoomType();
                r.players = options_.RoomCapacity();
                r.map = options_.map;
                session_->SendCall(engine::net::kSessionView, "CreateRoom", r.Arguments());
                phase_ = Phase::Joining;
                deadline_ = nowMs + kPhaseTimeoutMs;
            } else if (const int id = shared_.RoomId(room_); id >= 0) {
                session_->ConnectRoom(id, "");
                phase_ = Phase::Joining;
                deadline_ = nowMs + kPhaseTimeoutMs;
            } else if (id == LightShared::kFailed) {
                return Fail("the room's first bot could not create it");
            }
            break;
        case Phase::Joining:
            if (client_->engine().activeScene().name == scenelist::kMultiplayer) {
                // The id is published only once the leader is in the arena scene, so the others'
                // lobby deadline also has to cover the leader's room creation and scene change.
                if (leader_) shared_.SetRoomId(room_, session_->roomData.groupID);
                enteredArena_ = true;
                phase_ = Phase::Arena;
            }
            break;
        case Phase::Arena:
            // The arena is left on purpose only through Stop, which changes the phase first, so
            // another active scene here is an error.
            if (client_->engine().activeScene().name != scenelist::kMultiplayer)
                return Fail("left the arena unexpectedly (scene " + client_->engine().activeScene().name + ")");
            Arena(nowMs);
            break;
        default:
            break;
    }
    // Connecting is excluded because the session is not connected yet in that phase; there the
    // failure flag and the deadline below decide.
    if (!session_->isConnected && phase_ != Phase::Connecting) return Fail("lost the game server");
    if ((phase_ == Phase::Connecting || phase_ == Phase::Lobby || phase_ == Phase::Joining) && nowMs > deadline_)
        return Fail("timed out waiting for the server");
}

}  // namespace arena::bots
