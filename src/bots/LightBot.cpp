/*
 * Plays one bot over the game's network protocol as a state machine that a single thread drives by
 * calling Step repeatedly after Start. A Step pumps the connection, lets HandleCalls turn the
 * server's calls into phase changes, counts replica states, does the work of the current phase,
 * checks its deadline and flushes. A room's leader creates it and publishes the id through
 * LightShared, where the other bots wait for it. LightShared also holds the send times of probe
 * calls, so a bot that receives a probe can work out its relay delay. Stop begins the leave, and
 * further Steps complete it.
 */
#include "bots/LightBot.hpp"

#include "platform/net/CallNames.hpp"
#include "platform/net/Codec.hpp"
#include "protocol/GameWire.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>

namespace arena::bots {
namespace {
using engine::net::Value;
using engine::net::Values;
using engine::net::Vec3;
using engine::net::ViewId;

// Start gives the connection itself 1000 ms less, 24000 ms, so a failure that carries a code can
// surface before this phase deadline does.
constexpr double kConnectTimeoutMs = 25000.0;
// Twice the default phase time of Enter: a bot that is not the leader spends this phase waiting
// for the leader to publish the room id.
constexpr double kLobbyTimeoutMs = 30000.0;
constexpr double kLeaveTimeoutMs = 3000.0;
constexpr double kProbeIntervalMs = 1000.0;
constexpr int kMaxLoggedErrors = 20;

// Shared by the whole process, and atomic because bots on different threads may fail at the same
// moment.
std::atomic<int> g_loggedErrors{0};

void LogError(int index, const std::string& why) {
    // fetch_add returns the old count, so errors 0 to 19 are printed, number 20 prints the closing
    // notice and later ones print nothing.
    const int n = g_loggedErrors.fetch_add(1);
    if (n < kMaxLoggedErrors)
        std::fprintf(stderr, "arena-bots: bot %d: %s\n", index, why.c_str());
    else if (n == kMaxLoggedErrors)
        std::fprintf(stderr, "arena-bots: more errors; only the count is reported from here on\n");
}

// Parsing runs with exceptions off, so malformed text gives a value that is not an object and ends
// as kFailed, like a missing or non-integer ID.
int RoomIdOf(const std::string& record) {
    const nlohmann::json j = nlohmann::json::parse(record, nullptr, false);
    if (!j.is_object() || !j.contains("ID") || !j["ID"].is_number_integer()) return LightShared::kFailed;
    return j["ID"].get<int>();
}
}  // namespace

double SteadyMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The vector gets its final size here, since atomics cannot be moved by a later growth.
LightShared::LightShared(int rooms) : roomIds_(static_cast<std::size_t>(std::max(rooms, 1))) {
    // A place left at 0 would read as a valid room id, and the waiting bots would try to join it.
    for (auto& r : roomIds_) r = kUnknown;
}

// Keeps a pointer, not a copy, so the owner of the times must outlive later lookups. A view
// registered again replaces its old entry.
void LightShared::RegisterFighter(ViewId view, const ProbeTimes* times) {
    std::unique_lock lock(mutex_);
    probes_[view] = times;
}

double LightShared::ProbeSentAt(ViewId view, int badge) const {
    // The badge comes from a received call, so it is checked before it indexes the 64 slots.
    if (badge < 0 || badge >= 64) return 0.0;
    std::shared_lock lock(mutex_);
    auto it = probes_.find(view);
    return it == probes_.end() ? 0.0 : (*it->second)[static_cast<std::size_t>(badge)].load();
}

LightBot::LightBot(int index, int room, bool leader, const BotOptions& options, LightShared& shared,
                   std::uint64_t seed)
    : index_(index), room_(room), leader_(leader), options_(options), shared_(shared), rng_(seed) {
    for (auto& t : probeTimes_) t = 0.0;
}

// Ends the bot for good. A leader that fails before publishing an id marks the room kFailed, so
// the waiting bots give up at once instead of sitting out the lobby timeout; an id already
// published stays usable.
void LightBot::Fail(const std::string& why) {
    ++tally_.errors;
    LogError(index_, why);
    if (leader_ && shared_.RoomId(room_) == LightShared::kUnknown) shared_.SetRoomId(room_, LightShared::kFailed);
    if (client_) client_->Abandon();
    phase_ = Phase::Failed;
}

// Phase and deadline are set together, so a phase does not inherit the previous one's deadline.
// Alive and Leaving are set directly: the first has no deadline and the second uses stopDeadline_.
void LightBot::Enter(Phase p, double nowMs, double timeoutMs) {
    phase_ = p;
    phaseDeadline_ = nowMs + timeoutMs;
}

bool LightBot::Send(ViewId view, const char* method, const Values& args) {
    if (!client_->Net().SendCall(view, method, args)) return false;
    ++tally_.callsSent;
    return true;
}

void LightBot::Start(double nowMs, double measureFromMs) {
    measureFromMs_ = measureFromMs;
    engine::net::ClientOptions co;
    co.connectTimeoutMs = static_cast<std::uint32_t>(kConnectTimeoutMs - 1000.0);
    co.peerTimeoutMs = 15000;
    const bool verbose = options_.verbose;
    const int index = index_;
    // The callback copies the two values it needs and so holds no reference to the bot.
    co.log = [verbose, index](std::string_view text) {
        if (verbose)
            std::fprintf(stderr, "arena-bots: bot %d: %.*s\n", index, static_cast<int>(text.size()), text.data());
    };
    client_ = std::make_unique<server::testclient::TestClient>("bot " + std::to_string(index_), co);
    server::testclient::LoginData login;
    login.name = "Bot " + std::to_string(index_ + 1);  // the name the room sees (a guest's chosen name)
    login.password = options_.password;
    if (!client_->StartConnect(options_.host, options_.port, login))
        return Fail("cannot connect to " + options_.host + ":" + std::to_string(options_.port));
    Enter(Phase::Connecting, nowMs, kConnectTimeoutMs);
}

// Starts the leave and returns at once; Step must go on being called until Finished. Repeated
// calls do nothing. A bot in a session asks to leave, disconnects when the callback arrives, and
// becomes Done when the connection ends or stopDeadline_ passes.
void LightBot::Stop(double nowMs) {
    if (stopping_ || Finished()) return;
    stopping_ = true;
    stopDeadline_ = nowMs + kLeaveTimeoutMs;
    if (phase_ == Phase::Idle) {
        phase_ = Phase::Done;
        return;
    }
    if (phase_ == Phase::Connecting) {
        client_->Net().Disconnect();  // an attempt still connecting ends at once
        phase_ = Phase::Leaving;
        return;
    }
    Send(engine::net::kSessionView, "AbandonarPartida");
    client_->Net().Flush();
    phase_ = Phase::Leaving;
}

BotTally LightBot::Tally() const {
    BotTally t = tally_;
    if (client_) {
        const engine::net::ClientStats& now = client_->Net().Stats();
        const engine::net::ClientStats& base = atMeasureStart_;
        // Traffic is the connection's running totals less the snapshot taken when measuring began,
        // and stays unset before that. Deaths, kills, errors and call counts cover the whole run
        // instead.
        if (measuring_) {
            t.bytesUp = now.bytesOut - base.bytesOut;
            t.bytesDown = now.bytesIn - base.bytesIn;
            t.callBytesDown = now.callBytesIn - base.callBytesIn;
            t.objectBytesDown = now.objectBytesIn - base.objectBytesIn;
            t.statesSent = now.statesOut - base.statesOut;
            t.batchesReceived = now.batchesIn - base.batchesIn;
        }
    }
    return t;
}

// Used for the first spawn and for respawns. It clears respawnAt_ and fighter_, then waits in
// Spawning for the Initialize call that HandleCalls matches to the new fighter.
void LightBot::RequestFighter(double nowMs) {
    form_ = 2;  // the highest form the fighter may take, so it can go down and up again
    // In a custom room the bot comes as a customised fighter dressed at random.
    const std::string data = options_.custom
                                 ? custom::CompiledRecordJson(custom::RandomRecord(shared_.customBounds, rng_()))
                                 : options_.character;
    const std::string record = server::testclient::FighterRecordText(data, form_);
    const Values args{Value(record), Value("[{\"Type\":0,\"Value\":1.0},{\"Type\":1,\"Value\":1.0}]"), Value(0),
                      Value(0)};
    respawnAt_ = 0;
    if (!Send(client_->RoomView(), "RespawPlayer", args)) return Fail("could not ask for a fighter");
    fighter_ = 0;
    Enter(Phase::Spawning, nowMs);
}

// Most branches test the phase as well as the method name, so a late or repeated call cannot move
// the bot out of a phase it has already left.
void LightBot::HandleCalls(double nowMs) {
    using server::testclient::CallReceivedEvent;
    const auto& calls = client_->Calls();
    tally_.callsReceived += calls.size();
    for (const CallReceivedEvent& c : calls) {
        const std::string& m = c.method;
        if (m == "Grid_ConnectedToRoom" && phase_ == Phase::Joining) {
            const int id = c.args.size() == 1 ? RoomIdOf(c.args[0].AsString()) : LightShared::kFailed;
            // Published before the check below, so an unreadable record also reaches the waiting
            // bots, as kFailed.
            if (leader_) shared_.SetRoomId(room_, id);
            if (id < 0) return Fail("unreadable room record");
            Send(engine::net::kSessionView, "JoinPlayerToGroup");
            Enter(Phase::Entering, nowMs);
        } else if (m == "Error" && c.viewId == engine::net::kSessionView && phase_ == Phase::Joining) {
            const std::string code = c.args.empty() ? "?" : c.args[0].AsString();
            return Fail("the server refused the room (" + code + (code == "#06" ? ": capacity too large?" : "") + ")");
        } else if (m == "Grid_PlayerJoinedGroup" && phase_ == Phase::Entering) {
            enteredArena_ = true;
        } else if (m == "Initialize" && phase_ == Phase::Spawning && c.viewId == client_->Fighter()) {
            fighter_ = c.viewId;
            const auto& objects = client_->Objects();
            auto it = objects.find(fighter_);
            if (it != objects.end() && !it->second.initialData.empty())
                myName_ = it->second.initialData[0].AsString();
            // Registered again at each spawn because lookups go by view; the probe times
            // themselves carry over from one fighter to the next.
            shared_.RegisterFighter(fighter_, &probeTimes_);
            ++tally_.respawns;
            // Starting the motion clock here keeps the first Move from counting the time spent
            // dead or waiting.
            spawnedAt_ = lastMoveMs_ = nowMs;
            nextMoveMs_ = nowMs;
            nextHitMs_ = nowMs + Uniform(800.0, 2500.0);
            x_ = static_cast<float>(Uniform(-8.0, 8.0));
            y_ = vx_ = vy_ = 0.0f;
            life_ = 1.0f;
            anim_ = "I";
            nextActionMs_ = nowMs + Uniform(100.0, 600.0);
            // The random offset spreads the probes of bots that spawn together over the interval.
            nextProbeMs_ = nowMs + Uniform(0.0, kProbeIntervalMs);
            deathSent_ = false;
            phase_ = Phase::Alive;
        } else if (m == "SetRespawEnabled" && phase_ == Phase::Dead && deathSent_) {
            ++tally_.deaths;
            deathSent_ = false;
            fighter_ = 0;
            respawnAt_ = nowMs + Uniform(1000.0, 2500.0);
            phaseDeadline_ = respawnAt_ + 15000.0;
        } else if (m == "UpdateLogPVP" && c.args.size() >= 10) {
            const bool mine = static_cast<engine::net::PlayerId>(c.args[1].AsInt()) == client_->Id();
            // The kill counts when the second value is this bot's id and the tenth is a different
            // one, so a death the bot caused itself is left out.
            if (mine && c.args[9].AsInt() != c.args[1].AsInt()) ++tally_.kills;
        } else if (m == "OnUpdateScore" && c.args.size() == 1) {
            const double sent = shared_.ProbeSentAt(c.viewId, c.args[0].AsInt());
            if (sent > 0 && measuring_) {
                // Reads the clock afresh, since nowMs was taken before the connection was pumped.
                // Sender and receiver share one process clock, so the difference needs no
                // correction.
                tally_.AddRelay(SteadyMs() - sent);
                // The probe is the load tool's, not the game's: its bytes are told apart.
                static const engine::net::CallNames names(arena::wire::kCallNames);
                // Encodes the call again just to learn its size on the wire.
                tally_.probeBytesDown +=
                    engine::net::EncodeCall(engine::net::MsgType::ServerCall, c.viewId, names.Id(m), m, c.args).size();
            }
        } else if (m == "AbandonarPartidaCallback" && phase_ == Phase::Leaving) {
            client_->Net().Disconnect();
        }
        if (Finished()) break;
    }
    client_->ClearCalls();
}

// StateCount is a running total per view, so only the growth since the last look is added: 40 seen
// and 43 now adds 3.
void LightBot::CountStates() {
    const auto& objects = client_->Objects();
    // The slack of 16 entries avoids a sweep whenever a single fighter disappears.
    if (seen_.size() > objects.size() + 16)  // forget fighters that are gone (long runs respawn a lot)
        std::erase_if(seen_, [&](const auto& entry) { return objects.count(entry.first) == 0; });
    for (const auto& [view, object] : objects) {
        if (object.templateName != "FighterReplica") continue;
        int& seen = seen_[view];
        const int count = client_->StateCount(view);
        tally_.stateUpdates += static_cast<std::uint64_t>(count - seen);
        seen = count;
    }
}

// Names the player blamed for a death. The bot's own id stands for a fall, chosen one time in ten
// and whenever no candidate exists, which also keeps the size() - 1 below from wrapping around.
int LightBot::PickKiller() {
    std::vector<int> enemies;
    for (const auto& [view, object] : client_->Objects())
        if (object.templateName == "FighterReplica" && object.initialData.size() >= 2)
            enemies.push_back(object.initialData[1].AsInt());
    if (enemies.empty() || Uniform(0.0, 1.0) < 0.1) return static_cast<int>(client_->Id());  // a fall
    return enemies[std::uniform_int_distribution<std::size_t>(0, enemies.size() - 1)(rng_)];
}

void LightBot::Move(double nowMs) {
    constexpr float kRunSpeed = 6.0f, kJumpSpeed = 9.0f, kGravity = 25.0f, kHalfWidth = 10.0f;
    // A late step counts for at most 0.1 s, so after a 400 ms stall a running fighter advances 0.6
    // units rather than 2.4.
    const float dt = static_cast<float>(std::min(0.1, (nowMs - lastMoveMs_) / 1000.0));
    lastMoveMs_ = nowMs;
    const bool grounded = y_ <= 0.0f && vy_ <= 0.0f;
    if (nowMs >= nextMoveMs_) {
        nextMoveMs_ = nowMs + Uniform(400.0, 2000.0);
        // Of six equal outcomes, 0 and 1 run left or right, 2 stands still, 3 jumps if grounded,
        // and 4 and 5 change nothing.
        const int pick = std::uniform_int_distribution<int>(0, 5)(rng_);
        if (pick <= 1) {
            vx_ = pick == 0 ? -kRunSpeed : kRunSpeed;
            Send(fighter_, "Flip", {Value(pick == 0 ? -1 : 1)});
        } else if (pick == 2) {
            vx_ = 0.0f;
        } else if (pick == 3 && grounded) {
            vy_ = kJumpSpeed;
        }
    }
    // The product is positive only when moving outward. At x 10.2 with speed 6 the bot turns; on
    // the next step the product is negative, so it does not flip back while still past the edge.
    if (std::abs(x_) >= kHalfWidth && x_ * vx_ > 0) {
        vx_ = -vx_;
        Send(fighter_, "Flip", {Value(vx_ < 0 ? -1 : 1)});
    }
    x_ += vx_ * dt;
    // grounded was computed before a jump could be chosen, so the speed test lets a new jump rise
    // in this same step.
    if (!grounded || vy_ > 0.0f) {
        vy_ -= kGravity * dt;
        y_ += vy_ * dt;
        if (y_ <= 0.0f) y_ = vy_ = 0.0f;
    }
    anim_ = y_ > 0.0f ? "J2" : (vx_ != 0.0f ? "R" : "I");
    if (nowMs >= nextHitMs_) {
        nextHitMs_ = nowMs + Uniform(800.0, 2500.0);
        // Clamped to exactly 0, the value Act takes as death. Losing 0.1 to 0.3 a hit, a fighter
        // lasts about four to ten hits.
        life_ = std::max(0.0f, life_ - static_cast<float>(Uniform(0.1, 0.3)));
    }
}

void LightBot::SendFighterState() {
    client_->SendState(fighter_, {Value(Vec3{x_, y_, 0}), Value(Vec3{vx_, vy_, 0}), Value(anim_), Value(life_)});
}

void LightBot::Act(double nowMs) {
    // Tested first, and followed by a return, so the fighter sends no probe or action after its
    // death is reported.
    if (life_ <= 0.0f && !deathSent_) {
        const int killer = PickKiller();
        if (!Send(client_->RoomView(), "Death", {Value(killer)})) return Fail("could not report a death");
        deathSent_ = true;
        Enter(Phase::Dead, nowMs);
        return;
    }
    if (nowMs >= nextProbeMs_) {
        // Adding to the due time keeps the pace steady, and a long delay skips ahead instead of
        // sending a burst. Due at 5000, a step at 5003 sets 6000, while one at 7200 sets 8200.
        nextProbeMs_ += kProbeIntervalMs;
        if (nextProbeMs_ < nowMs) nextProbeMs_ = nowMs + kProbeIntervalMs;
        badge_ = (badge_ + 1) % 64;
        // Stored before the call goes out, because the receiving bot may look it up from another
        // thread. A slot is reused after 64 probes.
        probeTimes_[static_cast<std::size_t>(badge_)] = SteadyMs();
        Send(fighter_, "UpdateScore", {Value(badge_)});
    }
    if (nowMs >= nextActionMs_) {
        nextActionMs_ = nowMs + Uniform(700.0, 2000.0);
        const int pick = std::uniform_int_distribution<int>(3, 7)(rng_);
        if (pick < 5) {
            Send(fighter_, "NetworkSpecial",
                 {Value(static_cast<float>(Uniform(0.5, 3.0))), Value(std::uniform_int_distribution<int>(0, 2)(rng_))});  // the three slots
        } else if (pick == 5) {
            Send(fighter_, "DisableTechnique");
        } else if (pick == 6) {
            Send(fighter_, "ExternalEnergy", {Value(static_cast<float>(Uniform(0.1, 1.0)))});
        } else {
            // Form 0 can only go up and form 2 only down, while form 1 goes either way evenly,
            // which keeps form_ within 0 to 2.
            const bool up = form_ == 0 || (form_ < 2 && Uniform(0.0, 1.0) < 0.5);
            form_ += up ? 1 : -1;
            Send(fighter_, "UpdateTransformation", {Value(up)});
        }
    }
}

void LightBot::Step(double nowMs) {
    if (Finished() || !client_) return;
    // The snapshot is taken before the pump, so traffic handled in this step already counts as
    // measured.
    if (!measuring_ && nowMs >= measureFromMs_) {
        measuring_ = true;
        atMeasureStart_ = client_->Net().Stats();
    }
    client_->Pump(0);
    if (client_->Failed()) {
        // Once the bot is leaving, a lost connection is an expected ending and not an error.
        if (stopping_) {
            phase_ = Phase::Done;
            return;
        }
        const auto& f = *client_->Failed();
        return Fail("connection failed (code " + std::to_string(static_cast<int>(f.code)) +
                    (f.text.empty() ? "" : ": " + f.text) + ")");
    }
    if (client_->Ended()) {
        if (stopping_) {
            phase_ = Phase::Done;
            return;
        }
        return Fail("disconnected by the server (code " + std::to_string(static_cast<int>(client_->Ended()->code)) +
                    ")");
    }
    // A nonzero coin rate is the sign that login has completed.
    if (phase_ == Phase::Connecting && client_->CoinRate() != 0) {
        loggedIn_ = true;
        tally_.loggedIn = 1;
        Enter(Phase::Lobby, nowMs, kLobbyTimeoutMs);
    }
    // Runs before the switch, so a phase change caused by a call is acted on in this same step.
    HandleCalls(nowMs);
    if (Finished()) return;
    CountStates();

    switch (phase_) {
        case Phase::Lobby:
            if (leader_) {
                server::testclient::RoomRequest r;
                r.name = options_.roomName + " " + std::to_string(room_ + 1);
                if (options_.custom) r.gameType = CustomRoomType();
                r.players = options_.RoomCapacity();
                r.map = options_.map;
                if (!Send(engine::net::kSessionView, "CreateRoom", r.Arguments()))
                    return Fail("could not ask for a room");
                Enter(Phase::Joining, nowMs);
            } else if (const int id = shared_.RoomId(room_); id >= 0) {
                if (!Send(engine::net::kSessionView, "ConnectRoom", {Value(id), Value("")}))
                    return Fail("could not ask to join a room");
                Enter(Phase::Joining, nowMs);
            } else if (id == LightShared::kFailed) {
                return Fail("the room's first bot could not create it");
            }
            break;
        case Phase::Entering:
            // Needs both the join notice and a room view, since the fighter is requested through
            // that view.
            if (enteredArena_ && client_->RoomView() != 0) RequestFighter(nowMs);
            break;
        case Phase::Alive:
            if (!client_->HasObject(fighter_)) return Fail("own fighter removed without a death");
            Move(nowMs);
            Act(nowMs);
            // Act may just have reported a death or failed, and no state may follow either.
            if (phase_ == Phase::Alive) SendFighterState();
            break;
        case Phase::Dead:
            // respawnAt_ stays 0 until the server confirms the death, so the bot cannot ask for a
            // new fighter early.
            if (respawnAt_ > 0 && nowMs >= respawnAt_) RequestFighter(nowMs);
            break;
        default:
            break;
    }
    if (Finished()) return;
    if (phase_ == Phase::Leaving) {
        if (nowMs > stopDeadline_) {
            client_->Abandon();
            phase_ = Phase::Done;
        }
    } else if (phase_ != Phase::Alive && nowMs > phaseDeadline_) {
        return Fail("timed out waiting for the server");
    }
    client_->Net().Flush();
}

}  // namespace arena::bots
