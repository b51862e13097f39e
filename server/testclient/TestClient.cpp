/*
 * Drives one game-server connection from a single thread and turns its event stream into records a
 * test can query. Pump is where events come in: it services the connection and passes each event
 * to OnEvent, which updates the call log, the known objects with their states, and the login
 * outcome. The waiting methods pump until a condition on those records holds or time runs out, and
 * requests such as CreateRoom send a call and then wait for its answer. Calls stay in the log
 * after being matched; a parallel list of taken marks keeps one answer from serving two waits.
 */
#include "TestClient.hpp"

#include <chrono>
#include <cstdio>
#include <thread>

#include "protocol/GameWire.hpp"

namespace arena::server::testclient {
namespace {
using Clock = std::chrono::steady_clock;

// Puts a backslash before quotes and backslashes, which would otherwise end or alter the JSON
// string: a"b becomes a\"b. Other characters are copied as they are.
std::string JsonEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// Fills in only what the caller left unset. The log callback holds its own copy of the label, and
// the text is printed with an explicit length because a string_view need not end in a null.
engine::net::ClientOptions WithLabelledLog(const std::string& label, engine::net::ClientOptions options) {
    if (!options.log) {
        options.log = [label](std::string_view text) {
            std::fprintf(stderr, "[%s] %.*s\n", label.c_str(), static_cast<int>(text.size()), text.data());
        };
    }
    // The game server numbers the game's calls from the shared list; a test may give another one.
    if (options.callNames.Size() == 0) options.callNames = engine::net::CallNames(arena::wire::kCallNames);
    return options;
}
}  // namespace

Values RoomRequest::Arguments() const {
    return {Value(name),  Value(password),      Value(map),     Value(players), Value(gameMode),
            Value(match), Value(characterType), Value(canFly),  Value(gadgets), Value(brakka),
            Value(bet),   Value(diamond),       Value(gameType)};
}

// Only the character needs escaping, since the rest are numbers. Character "00" with form 2 and
// the default skin and colour gives
// {"data":"00","characterTransformation":2,"characterSkin":0,"nicknameColor":0}.
std::string FighterRecordText(const std::string& character, int form, int skin, int colour) {
    return "{\"data\":\"" + JsonEscape(character) + "\",\"characterTransformation\":" + std::to_string(form) +
           ",\"characterSkin\":" + std::to_string(skin) + ",\"nicknameColor\":" + std::to_string(colour) +
           "}";
}

// label_ is declared before net_ and so is ready when net_'s options are built from it; swapping
// the two members would read the label before it exists.
TestClient::TestClient(std::string label, engine::net::ClientOptions options)
    : label_(std::move(label)), net_(WithLabelledLog(label_, std::move(options))) {}

bool TestClient::StartConnect(const std::string& host, std::uint16_t port, const LoginData& login) {
    // Clears the last attempt's outcome, since Login would otherwise end at once on an old
    // failure, session end or coin rate.
    failed_.reset();
    ended_.reset();
    coinRate_ = 0;
    Values values{Value(login.gameVersion), Value(login.name),   Value(login.privilege),
                  Value(login.ticket),      Value(login.colour), Value(login.ranking)};
    return net_.Connect(host, port, login.password, std::move(values));
}

bool TestClient::Login(const std::string& host, std::uint16_t port, const LoginData& login, int timeoutMs) {
    if (!StartConnect(host, port, login)) return false;
    // A non-zero coin rate is the sign of success, as StartConnect set it to zero; a failure or an
    // early end stops the wait before the time-out.
    return WaitFor([&] { return coinRate_ != 0 || failed_.has_value() || ended_.has_value(); }, timeoutMs) &&
           coinRate_ != 0;
}

void TestClient::Disconnect(int timeoutMs) {
    net_.Disconnect();
    WaitFor([&] { return net_.State() == engine::net::ConnectionState::Disconnected; }, timeoutMs);
}

void TestClient::OnEvent(engine::net::ClientEvent& e) {
    if (auto* c = std::get_if<engine::net::CallReceivedEvent>(&e)) {
        // The arguments must be read here, before the call is moved into the log.
        if (c->method == "ConectadoComSucesso" && !c->args.empty()) coinRate_ = c->args[0].AsInt();
        if (c->method == "Grid_PlayerJoinedGroup" && c->args.size() == 2)
            joinScores_ = {c->args[0].AsInt(), c->args[1].AsInt()};
        calls_.push_back(std::move(*c));
        taken_.push_back(false);
    } else if (auto* o = std::get_if<engine::net::ObjectCreatedEvent>(&e)) {
        if (o->templateName == "Room") roomView_ = o->viewId;
        objects_[o->viewId] = std::move(*o);
    } else if (auto* d = std::get_if<engine::net::ObjectDestroyedEvent>(&e)) {
        // Everything known of a removed object goes with it: long runs create and remove fighters
        // all the time.
        if (d->viewId == roomView_) roomView_ = 0;
        objects_.erase(d->viewId);
        latestState_.erase(d->viewId);
        stateCount_.erase(d->viewId);
        ++destroyedCount_;
    } else if (auto* s = std::get_if<engine::net::StateReceivedEvent>(&e)) {
        // A state of an object that is not (or no longer) known is not kept.
        if (objects_.count(s->viewId) == 0) return;
        ++stateCount_[s->viewId];
        latestState_[s->viewId] = std::move(*s);
    } else if (auto* f = std::get_if<engine::net::ConnectFailedEvent>(&e)) {
        failed_ = std::move(*f);
    } else if (auto* x = std::get_if<engine::net::DisconnectedEvent>(&e)) {
        ended_ = *x;
        destroyedCount_ += objects_.size();
        objects_.clear();
        latestState_.clear();
        stateCount_.clear();
        roomView_ = 0;
    }
}

void TestClient::Pump(int waitMs) {
    if (waitMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    for (engine::net::ClientEvent& e : net_.Service()) OnEvent(e);
}

bool TestClient::WaitFor(const std::function<bool()>& pred, int timeoutMs) {
    // The first Pump comes before pred, so a time-out of 0 still services the connection once. The
    // deadline is tested only after pred fails, so what the last Pump brought in is judged too.
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    Pump();
    while (!pred()) {
        if (Clock::now() >= until) return false;
        Pump(1);
    }
    return true;
}

void TestClient::PumpFor(int ms) {
    WaitFor([] { return false; }, ms);
}

std::optional<CallReceivedEvent> TestClient::WaitCall(std::string_view method, int timeoutMs, ViewId view) {
    return WaitCallWhere(
        method, [](const CallReceivedEvent&) { return true; }, timeoutMs, view);
}

std::optional<CallReceivedEvent> TestClient::WaitCallWhere(
    std::string_view method, const std::function<bool(const CallReceivedEvent&)>& match, int timeoutMs,
    ViewId view) {
    std::optional<std::size_t> found;
    // Runs again after each pump and rescans from the start, so the oldest match wins. found is an
    // index, and it stays valid because nothing is pumped between the hit and its use.
    auto search = [&] {
        for (std::size_t i = 0; i < calls_.size(); ++i)
            if (!taken_[i] && calls_[i].method == method && (view == 0 || calls_[i].viewId == view) &&
                match(calls_[i])) {
                found = i;
                return true;
            }
        return false;
    };
    if (!WaitFor(search, timeoutMs)) return std::nullopt;
    taken_[*found] = true;
    return calls_[*found];
}

int TestClient::CountCalls(std::string_view method) const {
    int n = 0;
    for (const CallReceivedEvent& c : calls_)
        if (c.method == method) ++n;
    return n;
}

void TestClient::ClearCalls() {
    // Both lists must be emptied together: taken_[i] belongs to calls_[i].
    calls_.clear();
    taken_.clear();
}

const StateReceivedEvent* TestClient::LatestState(ViewId v) const {
    auto it = latestState_.find(v);
    return it == latestState_.end() ? nullptr : &it->second;
}

int TestClient::StateCount(ViewId v) const {
    auto it = stateCount_.find(v);
    return it == stateCount_.end() ? 0 : it->second;
}

ViewId TestClient::FindObject(std::string_view templateName, PlayerId owner) const {
    // The map runs in view order, so among several matches the lowest view id is returned.
    for (const auto& [id, o] : objects_)
        if (o.templateName == templateName && (owner == 0 || o.ownerId == owner)) return id;
    return 0;
}

ViewId TestClient::Fighter() const {
    // Id 0 must be caught here, as FindObject takes owner 0 to mean anyone and could return
    // another player's fighter.
    return Id() == 0 ? 0 : FindObject("Fighter", Id());
}

bool TestClient::Call(ViewId view, std::string_view method, const Values& args) {
    const bool ok = net_.SendCall(view, method, args);
    Pump();
    return ok;
}

std::optional<std::string> TestClient::RoomList(std::string_view category, int timeoutMs) {
    std::string method = category == "Open"      ? "OpenServerList"
                         : category == "Private" ? "PrivateServerList"
                         : category == "Aposta"  ? "BetServerList"
                                                 : "";
    // An unknown category leaves method empty and ends here with nothing sent.
    if (method.empty() || !Call(engine::net::kSessionView, method)) return std::nullopt;
    auto reply = WaitCall("ServerList", timeoutMs, engine::net::kSessionView);
    if (!reply || reply->args.size() != 1) return std::nullopt;
    return reply->args[0].AsString();
}

JoinResult TestClient::WaitJoin(int timeoutMs) {
    JoinResult r;
    std::optional<std::size_t> found;
    // Either answer ends the wait. The log is scanned in arrival order, so the earliest untaken of
    // the two decides the result.
    auto search = [&] {
        for (std::size_t i = 0; i < calls_.size(); ++i)
            if (!taken_[i] && (calls_[i].method == "Grid_ConnectedToRoom" || calls_[i].method == "Error")) {
                found = i;
                return true;
            }
        return false;
    };
    if (!WaitFor(search, timeoutMs)) {
        r.error = "timeout";
        return r;
    }
    taken_[*found] = true;
    const CallReceivedEvent& c = calls_[*found];
    if (c.method == "Error") {
        r.error = c.args.empty() ? "?" : c.args[0].AsString();
        return r;
    }
    r.ok = true;
    r.roomRecord = c.args.empty() ? "" : c.args[0].AsString();
    return r;
}

JoinResult TestClient::CreateRoom(const RoomRequest& request, int timeoutMs) {
    if (!Call(engine::net::kSessionView, "CreateRoom", request.Arguments()))
        return JoinResult{false, "not sent", {}};
    return WaitJoin(timeoutMs);
}

JoinResult TestClient::JoinRoom(int roomId, const std::string& password, int timeoutMs) {
    if (!Call(engine::net::kSessionView, "ConnectRoom", {Value(roomId), Value(password)}))
        return JoinResult{false, "not sent", {}};
    return WaitJoin(timeoutMs);
}

JoinResult TestClient::JoinRandomRoom(int timeoutMs) {
    if (!Call(engine::net::kSessionView, "ConnectRandomRoom")) return JoinResult{false, "not sent", {}};
    return WaitJoin(timeoutMs);
}

bool TestClient::EnterArena(int timeoutMs) {
    if (!Call(engine::net::kSessionView, "JoinPlayerToGroup")) return false;
    // Only the scores are waited for; roomView_ is read once afterwards, so the room object must
    // have come in by then, at the latest in the same pump.
    return WaitCall("Grid_PlayerJoinedGroup", timeoutMs).has_value() && roomView_ != 0;
}

ViewId TestClient::Respawn(int form, int timeoutMs) {
    if (roomView_ == 0) return 0;
    const Values args{Value(FighterRecordText("00", form)), Value("[{\"Type\":0,\"Value\":1.0}]"), Value(0),
                      Value(0)};
    if (!Call(roomView_, "RespawPlayer", args)) return 0;
    // Two waits follow, each with the full timeoutMs, so together they can take twice that long.
    // The second looks for "Initialize" on this view alone, so another fighter's is left untaken.
    if (!WaitFor([&] { return Fighter() != 0; }, timeoutMs)) return 0;
    const ViewId v = Fighter();
    return WaitCall("Initialize", timeoutMs, v) ? v : 0;
}

bool TestClient::Die(int killerId) {
    // Nothing is waited for, so true means only that the call was sent.
    return roomView_ != 0 && Call(roomView_, "Death", {Value(killerId)});
}

bool TestClient::Leave(int timeoutMs) {
    if (!Call(engine::net::kSessionView, "AbandonarPartida")) return false;
    return WaitCall("AbandonarPartidaCallback", timeoutMs).has_value();
}

}  // namespace arena::server::testclient
