/*
 * Runs the game server on one loop: it polls the network host, turns its events into logins,
 * calls, drops and departures, and does timed work in ticks. Calls go by view id to a handler
 * table, after checks of rate, room and owner. Players, views and rooms refer to each other by id,
 * and misbehaviour gathers as strikes on the player until a kick is queued. Start must succeed
 * before RunOnce does anything, and Shutdown ends the run.
 */
#include "GameServer.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <chrono>
#include <limits>

#include "FighterStateBounds.hpp"
#include "protocol/GameWire.hpp"

namespace arena::server {
namespace {
using engine::net::DisconnectCode;
using engine::net::DropKind;
using engine::net::FailCode;

// Wall-clock time, used for the login check and the start time. Timers run on host_.NowMs()
// instead, which a change of the system clock must not be mixed into.
std::int64_t UnixMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Translates the transport's reasons into the offences that the strike guard weighs. Two change
// name: StateRefused becomes BadRequest and UnknownCall becomes UnknownMethod. A value outside the
// cases falls through to Malformed.
Offence OffenceOf(DropKind k) {
    switch (k) {
        case DropKind::Malformed:
            return Offence::Malformed;
        case DropKind::Unexpected:
            return Offence::Unexpected;
        case DropKind::UnknownView:
            return Offence::UnknownView;
        case DropKind::NotVisible:
            return Offence::NotVisible;
        case DropKind::NotOwner:
            return Offence::NotOwner;
        case DropKind::BadState:
            return Offence::BadState;
        case DropKind::Flood:
            return Offence::Flood;
        case DropKind::BadAck:
            return Offence::BadAck;
        case DropKind::SlowConsumer:
            return Offence::SlowConsumer;
        case DropKind::StateRefused:
            return Offence::BadRequest;
        case DropKind::UnknownCall:
            return Offence::UnknownMethod;
    }
    return Offence::Malformed;
}
}  // namespace

// The initialisers read settings_, not the parameter, which has been moved from. A seed other than
// 0 makes the draws of gadget kind and spot repeatable; 0 takes one from the random device.
GameServer::GameServer(Settings settings, EventLog& log, std::unique_ptr<TicketVerifier> verifier)
    : settings_(std::move(settings)),
      log_(log),
      verifier_(std::move(verifier)),
      rooms_(static_cast<std::size_t>(settings_.maxRooms)),
      rng_(settings_.seed != 0 ? settings_.seed : std::random_device{}()),
      coinRate_(settings_.coinRate) {
    creationLimits_.maxRoomPlayers = settings_.maxRoomPlayers;
    // The handler tables are filled here, before Start opens the port, so no call can arrive ahead
    // of its handler.
    RegisterSessionCalls();
    RegisterRoomCalls();
    RegisterFighterCalls();
    RegisterGadgetCalls();
}

// An absent catalogue is accepted with a warning and leaves customBounds_ as it was. One that
// exists but cannot be read, is too large or does not parse stops the start.
bool GameServer::LoadCustomisation(const std::string& file, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        // A data folder without the catalogue: no room takes customised fighters.
        log_.Warn("customisation-missing").Text("file", file).Text("effect", "every custom fighter is refused");
        return true;
    }
    constexpr std::uintmax_t kMaxCatalogueBytes = 1 << 20;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxCatalogueBytes) {
        error = "customisation catalogue " + file + (ec ? " cannot be read" : " is larger than 1 MiB");
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened has its fail bit set without end of file, which this test
    // catches.
    if (!in.good() && !in.eof()) {
        error = "cannot read the customisation catalogue " + file;
        return false;
    }
    std::string why;
    std::optional<custom::CatalogueBounds> bounds = custom::ReadCatalogueBounds(text, why);
    if (!bounds) {
        error = "customisation catalogue " + file + ": " + why;
        return false;
    }
    customBounds_ = std::move(*bounds);
    log_.Info("customisation")
        .Text("file", file)
        .Word("room_game_type", customBounds_.roomGameType)
        .Num("colours", customBounds_.colourCount)
        .Num("techniques", customBounds_.techniqueCount);
    return true;
}

// Shutdown returns at once when the host is not running, so an earlier explicit call does no harm
// here.
GameServer::~GameServer() {
    Shutdown();
}

// Reads the rules, the receipt key and the customisation before it opens the port, so that players
// are not let in while these are still loading. A failure on the way returns false with a prefixed
// reason.
bool GameServer::Start(std::string& error) {
    const std::string dataFolder = settings_.gameData.empty() ? std::string(ARENA_SERVER_DATA_DIR) : settings_.gameData;
    if (!LoadGameRules(dataFolder, rules_, error)) {
        error = "game data: " + error;
        return false;
    }
    // The map list is known only now; the constructor could set just the player limit.
    creationLimits_.maps = rules_.maps;
    if (!settings_.receiptKeyFile.empty()) {
        bool created = false;
        if (!receipts_.Open(settings_.receiptKeyFile, created, error)) {
            error = "receipt key: " + error;
            return false;
        }
        if (created) log_.Warn("receipt-key-created").Text("file", settings_.receiptKeyFile).Word("public_key", receipts_.PublicHex());
    }
    if (!LoadCustomisation(dataFolder + "/customisation.json", error)) return false;
    engine::net::ServerOptions o;
    o.bindAddress = settings_.bindAddress;
    o.port = settings_.port;
    o.maxPlayers = static_cast<std::size_t>(settings_.maxPlayers);
    o.password = settings_.password;
    o.peerTimeoutMs = settings_.peerTimeoutMs;
    o.loginTimeoutMs = settings_.loginTimeoutMs;
    o.statePhases = static_cast<std::uint32_t>(settings_.statePhases);
    o.batchChunk = static_cast<std::size_t>(settings_.batchChunk);
    o.serviceGapUs = static_cast<std::uint32_t>(settings_.serviceGapUs);
    o.receiveBufferBytes = static_cast<std::size_t>(settings_.receiveBufferBytes);
    o.callNames = engine::net::CallNames(wire::kCallNames);
    if (!host_.Start(o, error)) return false;
    // An empty string from CheckState lets the state through, and any other text is the reason for
    // refusing it. CheckState may also change the slots in place.
    host_.SetStateCheck([this](PlayerId owner, ViewId view, engine::net::Slots& slots) {
        return CheckState(owner, view, slots);
    });
    // Port 0 turns the metrics off. The host is already running at this point, so a failed metrics
    // start has to stop it again.
    if (settings_.metricsPort != 0 && !metrics_.Start(settings_.metricsBind, settings_.metricsPort, error)) {
        host_.Stop(DisconnectCode::ServerShutdown, 0);
        return false;
    }
    startedUnixMs_ = UnixMs();
    // The first stats line is due one interval after the host's clock began: an interval of 60 s
    // gives 60000.
    nextStatsMs_ = static_cast<std::int64_t>(settings_.statsIntervalSeconds * 1000.0);
    metrics_.Publish(RenderMetrics(Snapshot()));
    log_.Info("started")
        .Word("bind", settings_.bindAddress)
        .Num("port", host_.Port())
        .Num("max_players", settings_.maxPlayers)
        .Num("max_rooms", settings_.maxRooms)
        .Num("metrics_port", settings_.metricsPort)
        .Word("password", settings_.password.empty() ? "none" : "set")
        .Text("tickets", verifier_->Describe())
        .Text("game_data", dataFolder)
        .Word("receipt_key", receipts_.Enabled() ? receipts_.PublicHex() : std::string("none"))
        .Num("maps", static_cast<std::int64_t>(rules_.maps.size()))
        .Num("characters", static_cast<std::int64_t>(rules_.characters.size()))
        .Num("state_phases", settings_.statePhases)
        .Num("rcvbuf", static_cast<std::int64_t>(host_.ReceiveBufferSize().granted));
    const engine::net::ReceiveBuffer& buffer = host_.ReceiveBufferSize();
    // The system may grant less buffer than was asked for; that is worth a warning but does not
    // stop the start.
    if (buffer.granted < buffer.asked)
        log_.Warn("rcvbuf-capped")
            .Num("asked", static_cast<std::int64_t>(buffer.asked))
            .Num("granted", static_cast<std::int64_t>(buffer.granted))
            .Text("hint", "the kernel's limit net.core.rmem_max is lower; raise it to avoid drops under load");
    return true;
}

void GameServer::Shutdown() {
    // Makes repeated calls harmless, and also covers a server whose Start failed before the host
    // was up.
    if (!host_.Running()) return;
    log_.Info("stopping").Num("players", static_cast<std::int64_t>(host_.PlayerCount()));
    host_.Stop(DisconnectCode::ServerShutdown, 1000);
    metrics_.Stop();
    // Printed after the host has stopped, so the last stats line includes what happened during the
    // stop.
    PrintStats();
    log_.Info("stopped");
}

void GameServer::RunOnce(int maxWaitMs) {
    if (!host_.Running()) return;
    // Sleeps until the nearer of the next batch step and the next housekeeping. With a step due in
    // 12 ms, housekeeping in 30 and a limit of 20, it waits 12; an overdue step gives a negative
    // number, clamped to 0.
    const std::int64_t untilStep = std::min(host_.NextStepDueMs(), NextHousekeepingMs()) - host_.NowMs();
    const int wait = static_cast<int>(std::clamp<std::int64_t>(untilStep, 0, maxWaitMs));
    // Step uses the same buffer and clears it, so the loop over these events has to finish before
    // Step is called.
    events_.clear();
    host_.Poll(wait, events_);
    for (engine::net::ServerEvent& e : events_) OnEvent(e);
    // What the calls relayed goes out now, not behind the next batches.
    if (!events_.empty()) host_.Flush();
    // One chunk of batches at a time: the next call services the socket before the next chunk.
    if (host_.NowMs() >= host_.NextStepDueMs()) Step();
    if (const std::int64_t now = host_.NowMs(); now >= nextTickMs_) {
        // Keeps a steady rhythm without a burst after a stall. If a tick were 50 ms and one due at
        // 1000 ran at 1010, the next would be due at 1050; had it run at 1300, the next would be
        // 1300, not 1050.
        nextTickMs_ = std::max(nextTickMs_ + engine::net::kTickMs, now);
        Tick();
    }
}

// Gadgets are placed on the tick's rhythm while rooms exist; an empty server only wakes for its
// stats line and metrics.
std::int64_t GameServer::NextHousekeepingMs() const {
    if (!rooms_.All().empty()) return nextTickMs_;
    // With stats and metrics both off this stays at the maximum, and RunOnce then waits on the
    // batch step or its own limit.
    std::int64_t due = std::numeric_limits<std::int64_t>::max();
    if (settings_.statsIntervalSeconds > 0) due = std::min(due, nextStatsMs_);
    if (settings_.metricsPort != 0) due = std::min(due, nextPublishMs_);
    // Stats and metrics are handled inside Tick, so waking before the next tick is due would
    // achieve nothing.
    return std::max(due, nextTickMs_);
}

void GameServer::Step() {
    events_.clear();
    host_.Step(events_);
    // Sending batches can raise events too, and they take the same path as those from Poll.
    for (engine::net::ServerEvent& e : events_) OnEvent(e);
}

void GameServer::Tick() {
    const std::int64_t now = host_.NowMs();
    for (auto& [id, room] : rooms_.All()) GadgetTick(*room, now);
    if (settings_.statsIntervalSeconds > 0 && now >= nextStatsMs_) {
        // Counted from now, not from the missed due time, so a late line delays the next one
        // instead of causing two in a row.
        nextStatsMs_ = now + static_cast<std::int64_t>(settings_.statsIntervalSeconds * 1000.0);
        PrintStats();
    }
    if (settings_.metricsPort != 0 && now >= nextPublishMs_) {
        // Metrics are published at most four times a second, since the next time is 250 ms on.
        nextPublishMs_ = now + 250;
        metrics_.Publish(RenderMetrics(Snapshot()));
    }
}

void GameServer::PrintStats() {
    log_.Info("stats").Fields(RenderStatsFields(Snapshot()));
}

MetricsSnapshot GameServer::Snapshot() const {
    MetricsSnapshot m;
    m.players = host_.PlayerCount();
    m.rooms = rooms_.Count();
    m.objects = host_.ObjectCount();
    // The host's clock is taken as the uptime, cut to whole seconds: 2999 ms gives 2.
    m.uptimeSeconds = static_cast<std::uint64_t>(host_.NowMs() / 1000);
    m.net = host_.Counters();
    m.game = counters_;
    return m;
}

void GameServer::OnEvent(engine::net::ServerEvent& e) {
    if (auto* login = std::get_if<engine::net::LoginRequest>(&e))
        OnLogin(*login);
    else if (auto* left = std::get_if<engine::net::PeerLeft>(&e))
        OnPeerLeft(*left);
    else if (auto* call = std::get_if<engine::net::PeerCall>(&e))
        OnCall(*call);
    else if (auto* drop = std::get_if<engine::net::PeerDrop>(&e))
        OnDrop(*drop);
    else if (auto* refused = std::get_if<engine::net::LoginRefused>(&e))
        log_.Warn("login-refused")
            .Num("player", refused->player)
            .Word("addr", refused->address)
            .Num("code", static_cast<std::int64_t>(refused->code))
            .Text("reason", refused->reason);
    // Players are removed only between events, so no handler outlives its player.
    for (PlayerId id : pendingKicks_) {
        // The player is taken out of the room and the table before the connection is closed, so
        // the PeerLeft that follows finds no player and does not log a second logout.
        RemovePlayer(id, "kicked");
        host_.Disconnect(id, DisconnectCode::Kicked);
        // Remembered until PeerLeft, so that OnDrop can ignore input of this connection that was
        // still on its way.
        closing_.insert(id);
    }
    pendingKicks_.clear();
}

// Null means that the connection has not logged in or that its player was already removed; callers
// have to test for it.
Player* GameServer::FindPlayer(PlayerId id) {
    auto it = players_.find(id);
    return it == players_.end() ? nullptr : it->second.get();
}

void GameServer::OnLogin(engine::net::LoginRequest& e) {
    // The check is given the time in whole seconds, hence the division.
    LoginVerdict v = ReadLogin(e.loginValues, e.player, *verifier_, UnixMs() / 1000);
    if (!v.accepted) {
        host_.Refuse(e.player, v.code, v.reason);
        log_.Warn("login-refused")
            .Num("player", e.player)
            .Word("addr", e.address)
            .Num("code", static_cast<std::int64_t>(v.code))
            .Text("reason", v.reason);
        return;
    }
    auto p = std::make_unique<Player>();
    p->id = e.player;
    p->who = std::move(v.identity);
    p->address = e.address;
    // The reference stays valid after the move below, because only the pointer moves and the
    // player itself stays where it is on the heap.
    Player& player = *p;
    players_[p->id] = std::move(p);
    // The player is in the table before the connection is accepted, and the first calls to the
    // client are sent only after that.
    host_.Accept(player.id);
    host_.SendCall(player.id, engine::net::kSessionView, wire::kConectadoComSucesso,
                   {engine::net::Value(coinRate_)});
    host_.SendCall(
        player.id, engine::net::kSessionView, wire::kGetServerInfos,
        {static_cast<std::int32_t>(host_.PlayerCount()), static_cast<std::int32_t>(rooms_.Count())});
    auto line = log_.Info("login");
    line.Num("player", player.id).Text("name", player.who.name).Word("addr", player.address);
    line.Num("guest", player.who.guest ? 1 : 0).Num("privilege", player.who.privilege);
    // The two notes are added only when the verdict carries them, so an ordinary login line stays
    // short.
    if (!v.ticketNote.empty()) line.Text("ticket", v.ticketNote);
    if (!v.nameNote.empty()) line.Text("note", v.nameNote);
}

void GameServer::OnPeerLeft(const engine::net::PeerLeft& e) {
    // Done before the player lookup, because a kicked connection has no player any more but still
    // has its entry here.
    closing_.erase(e.player);
    if (!FindPlayer(e.player)) return;  // never logged in, or already removed
    RemovePlayer(e.player, e.byServer ? "closed" : "disconnected");
}

void GameServer::RemovePlayer(PlayerId id, const char* why) {
    Player* p = FindPlayer(id);
    if (!p) return;
    // The room is left while the player still exists, since LeaveRoom works on the object. The
    // erase below frees it, so p and references to it must not be used afterwards.
    LeaveRoom(*p, false);
    log_.Info("logout").Num("player", id).Text("name", p->who.name).Word("why", why);
    players_.erase(id);
}

// Only fighter views are bounded; a state of another kind, or of a view not in the table, passes
// unchanged. If the room cannot be found, the area is null and the wide default reach applies.
std::string GameServer::CheckState(PlayerId owner, ViewId view, engine::net::Slots& slots) {
    auto it = views_.find(view);
    if (it == views_.end() || it->second.kind != ViewKind::Fighter) return {};
    const Room* room = rooms_.Find(it->second.room);
    std::string what;
    const StateBound bound = BoundFighterState(slots, room ? rules_.AreaOf(room->Settings().map) : nullptr, what);
    if (bound == StateBound::Refused) return "fighter state: " + what;
    if (bound == StateBound::Bounded) {
        // Brought within the bounds and relayed: no strike, since a fight may, rarely, go further
        // than the bounds foresee; the line says who keeps doing it.
        ++counters_.statesBounded;
        Player* p = FindPlayer(owner);
        if (!p) return {};
        // The guard limits how often a player's lines are written. Lines held back are counted,
        // and the next one written carries the count: after three held back it says suppressed 3
        // and the counter starts again. Refused shares this counter.
        if (p->guard.MayLog(host_.NowMs())) {
            log_.Warn("state-bounded")
                .Num("player", owner)
                .Num("view", view)
                .Text("bounded", what)
                .Num("suppressed", static_cast<std::int64_t>(p->suppressedLogLines));
            p->suppressedLogLines = 0;
        } else {
            ++p->suppressedLogLines;
        }
    }
    return {};
}

void GameServer::OnDrop(const engine::net::PeerDrop& e) {
    Player* p = FindPlayer(e.player);
    if (!p) {
        // Input from a connection that is not logged in: anything refused ends it. Input that was
        // already on its way when the connection was closed adds neither a line nor a kick.
        if (!closing_.insert(e.player).second) return;
        log_.Warn("refused")
            .Num("player", e.player)
            .Word("kind", engine::net::Describe(e.kind))
            .Text("detail", e.detail)
            .Word("action", "disconnect");
        ++counters_.kicked;
        host_.Disconnect(e.player, DisconnectCode::Kicked);
        return;
    }
    // The final true marks input stopped by the transport, which Refused leaves out of the
    // counters for calls.
    Refused(*p, OffenceOf(e.kind), e.detail, true);
}

// Records one offence: count it, add a strike, log if allowed, and kick when the guard says so. A
// player already marked as kicked is skipped, so calls after the mark add no strikes or lines.
void GameServer::Refused(Player& p, Offence o, const std::string& what, bool fromTransport) {
    if (p.kicked) return;
    const std::int64_t now = host_.NowMs();
    if (!fromTransport) {
        if (o == Offence::Flood)
            ++counters_.rateLimited;
        else
            ++counters_.rejectedCalls;
    }
    // Taken before the log line, so that the strikes shown include this one, and also when the
    // line itself is held back.
    const bool drop = p.guard.Strike(o, now);
    if (p.guard.MayLog(now)) {
        log_.Warn("refused")
            .Num("player", p.id)
            .Word("kind", Describe(o))
            .Text("detail", what)
            .Real("strikes", p.guard.Strikes(now))
            .Num("suppressed", static_cast<std::int64_t>(p.suppressedLogLines));
        p.suppressedLogLines = 0;
    } else {
        ++p.suppressedLogLines;
    }
    if (drop) Kick(p, o);
}

// Only marks and queues the player. Callers further up still hold a reference to it, so OnEvent
// does the removal once the event is finished.
void GameServer::Kick(Player& p, Offence o) {
    if (p.kicked) return;
    // The mark also keeps the id from being queued twice, and makes OnCall ignore further calls.
    p.kicked = true;
    ++counters_.kicked;
    log_.Warn("kick").Num("player", p.id).Text("name", p.who.name).Word("last", Describe(o));
    pendingKicks_.push_back(p.id);
}

// Session and chat calls have fixed view ids and need no room. Other calls must name a known view
// in the caller's own room, and a fighter must also belong to the caller.
void GameServer::OnCall(engine::net::PeerCall& e) {
    Player* p = FindPlayer(e.player);
    if (!p || p->kicked) return;
    const std::int64_t now = host_.NowMs();
    // The allowance is used up before the method is looked at, so unknown or malformed calls count
    // towards it as well.
    if (!p->guard.AllowCall(now)) return Refused(*p, Offence::Flood, "call rate exceeded by " + e.method);

    std::string why;
    engine::net::DispatchResult r;
    if (e.viewId == engine::net::kSessionView) {
        r = session_.Dispatch(e.method, e.args, *p, &why);
    } else if (e.viewId == engine::net::kChatView) {
        r = chat_.Dispatch(e.method, e.args, *p, &why);
    } else {
        auto it = views_.find(e.viewId);
        // An unknown view and a view whose room is gone both end as null and get the same refusal.
        Room* room = it == views_.end() ? nullptr : rooms_.Find(it->second.room);
        if (!room)
            return Refused(*p, Offence::UnknownView, e.method + " on view " + std::to_string(e.viewId));
        if (p->room != room->Id())
            return Refused(*p, Offence::NotVisible, e.method + " on an object of another room");
        switch (it->second.kind) {
            case ViewKind::Room:
                r = room_.Dispatch(e.method, e.args, *p, *room, &why);
                break;
            case ViewKind::Fighter:
                // Gadgets have no such owner test, since any player in the room's group may take
                // one; their handler checks the group itself.
                if (host_.OwnerOf(e.viewId) != p->id)
                    return Refused(
                        *p, Offence::NotOwner,
                        e.method + " on fighter of player " + std::to_string(host_.OwnerOf(e.viewId)));
                r = fighter_.Dispatch(e.method, e.args, *p, *room, e.viewId, &why);
                break;
            case ViewKind::Gadget:
                r = gadget_.Dispatch(e.method, e.args, *p, *room, e.viewId, &why);
                break;
            default:
                r = engine::net::DispatchResult::UnknownMethod;
                break;
        }
    }
    // From here on the messages use only e, not the iterator: a handler may have erased its view,
    // as a gadget pick-up does. The player is still there, because kicks wait until the event is
    // over. The method name is cut to 32 characters in this message.
    if (r == engine::net::DispatchResult::UnknownMethod)
        Refused(*p, Offence::UnknownMethod,
                "no method " + e.method.substr(0, 32) + " on view " + std::to_string(e.viewId));
    else if (r == engine::net::DispatchResult::BadArguments)
        Refused(*p, Offence::BadArguments, e.method + ": " + why);
}

}  // namespace arena::server
