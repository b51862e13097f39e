// Calls on the session view (room lists, creation, joining, coin rate, lobby chat) and on the
// lobby chat view.
#include "GameServer.hpp"
#include "protocol/GameWire.hpp"

namespace arena::server {
namespace {
using engine::net::ArgSpec;
using engine::net::Signature;
using engine::net::Value;
using engine::net::ValueType;

// Enforced through the signatures of the two chat calls, not in ChatProblem, and counted in bytes,
// so accented text reaches it with fewer than 120 characters.
constexpr std::size_t kMaxChatBytes = 120;
constexpr std::size_t kMaxRoomListEntries = 100;

/// Empty when a chat line may be relayed; otherwise why not.
std::string ChatProblem(const std::string& text) {
    if (text.empty()) return "empty chat line";
    if (HasControlCharacters(text)) return "control characters in chat line";
    return {};
}
}  // namespace

// Builds the list afresh from players_ on each call. Room 0 stands for the lobby, which works
// because RoomDirectory numbers its rooms from 1.
std::vector<PlayerId> GameServer::LobbyPlayers() const {
    std::vector<PlayerId> out;
    for (const auto& [id, p] : players_)
        if (p->room == 0 && !p->kicked) out.push_back(id);
    return out;
}

void GameServer::SendError(Player& p, std::string_view code) {
    host_.SendCall(p.id, engine::net::kSessionView, wire::kError, {Value(code)});
}

// Shared last step of creating, joining by id and random joining. It checks nothing itself: the
// caller must have made sure that the player is in no room and that this room has space.
void GameServer::JoinRoom(Player& p, Room& room) {
    // Comes before RecordJson, so the player count sent to the client already includes the player
    // who is joining.
    const std::string team = room.AddMember(p.id);
    p.room = room.Id();
    // Each join starts a new visit with its own id and start time, so nothing carries over from an
    // earlier room.
    p.visit = Visit{NewVisitId(), 0, 0, UnixSeconds()};
    host_.SendCall(p.id, engine::net::kSessionView, wire::kGridConnectedToRoom, {Value(room.RecordJson())});
    log_.Info("room-join")
        .Num("player", p.id)
        .Num("room", room.Id())
        .Word("team", team)
        .Num("players", room.MemberCount())
        .Num("capacity", room.Settings().maxPlayers);
}

void GameServer::RegisterSessionCalls() {
    // Builds the handler for one list call. The three lists differ only in category and in the
    // name used in the refusal text; name is kept as a pointer, so it has to be a literal or other
    // text that outlives the handler.
    auto list = [this](RoomCategory category, const char* name) {
        return [this, category, name](Player& p, const Values&) {
            if (!p.guard.AllowRoomRequest(host_.NowMs()))
                return Refused(p, Offence::Flood, std::string(name) + " rate exceeded");
            host_.SendCall(p.id, engine::net::kSessionView, wire::kServerList,
                           {Value(rooms_.ListJson(category, kMaxRoomListEntries))});
        };
    };
    session_.On(std::string(wire::kOpenServerList), {}, list(RoomCategory::Open, "OpenServerList"));
    session_.On(std::string(wire::kPrivateServerList), {},
                list(RoomCategory::Protected, "PrivateServerList"));
    session_.On(std::string(wire::kBetServerList), {}, list(RoomCategory::Bet, "BetServerList"));

    session_.On(std::string(wire::kCreateRoom), CreateRoomKinds(),
                [this](Player& p, const Values& a) {
                    // The rate is taken before any other check, so requests that fail later use up
                    // the allowance too. Lists, joins, arena entry and leaving draw on the same
                    // one.
                    if (!p.guard.AllowRoomRequest(host_.NowMs()))
                        return Refused(p, Offence::Flood, "CreateRoom rate exceeded");
                    // JoinRoom overwrites p.room, so without this test the player would stay a
                    // member of the old room while pointing at the new one. Testing before Create
                    // also avoids opening a room that nobody enters.
                    if (p.room != 0) return SendError(p, wire::kErrAlreadyInRoom);
                    RoomSettings s;
                    const std::string problem = ParseCreateRoom(a, creationLimits_, s);
                    if (!problem.empty()) {
                        // Unlike the rate refusal above, this one is answered: SendError gives the
                        // client a code, and the detailed reason goes only to Refused.
                        SendError(p, wire::kErrInvalidRequest);
                        return Refused(p, Offence::BadRequest, "CreateRoom: " + problem);
                    }
                    Room* room = rooms_.Create(std::move(s));
                    if (!room) {
                        log_.Warn("room-refused").Num("player", p.id).Word("why", "room-limit");
                        return SendError(p, wire::kErrServerRoomLimit);
                    }
                    ++counters_.roomsCreated;
                    // s has been moved from by now, so the log has to read the settings from the
                    // room itself.
                    const RoomSettings& rs = room->Settings();
                    log_.Info("room-created")
                        .Num("room", room->Id())
                        .Num("player", p.id)
                        .Text("name", rs.name)
                        .Word("match", rs.match)
                        .Num("capacity", rs.maxPlayers)
                        .Num("map", rs.map)
                        .Num("gadgets", rs.gadgets ? 1 : 0)
                        .Num("password", rs.HasPassword() ? 1 : 0)
                        .Num("bet", rs.betValue);
                    // No JoinError check is needed: the room is empty and ParseCreateRoom accepts
                    // only a capacity of at least 1, so the creator fits.
                    JoinRoom(p, *room);
                });

    // The password has no size of its own here (the decoder bounds every string): one longer
    // than any room's password is simply wrong and answered "#05", never left unanswered.
    session_.On(std::string(wire::kConnectRoom), Signature{{ValueType::Int}, {ValueType::String}},
                [this](Player& p, const Values& a) {
                    if (!p.guard.AllowRoomRequest(host_.NowMs()))
                        return Refused(p, Offence::Flood, "ConnectRoom rate exceeded");
                    if (p.room != 0) return SendError(p, wire::kErrAlreadyInRoom);
                    Room* room = rooms_.Find(a[0].AsInt());
                    // Find may give null, which JoinError accepts and reports as an error, so room
                    // is dereferenced only after the test below.
                    const std::string_view error = RoomDirectory::JoinError(room, a[1].AsString());
                    if (!error.empty()) {
                        // Logged and answered without going through Refused, since a room can fill
                        // or close between the client seeing a list and choosing from it.
                        log_.Info("room-join-refused")
                            .Num("player", p.id)
                            .Num("room", a[0].AsInt())
                            .Word("code", error);
                        return SendError(p, error);
                    }
                    JoinRoom(p, *room);
                });

    session_.On(std::string(wire::kConnectRandomRoom), {}, [this](Player& p, const Values&) {
        if (!p.guard.AllowRoomRequest(host_.NowMs()))
            return Refused(p, Offence::Flood, "ConnectRandomRoom rate exceeded");
        if (p.room != 0) return SendError(p, wire::kErrAlreadyInRoom);
        Room* room = rooms_.PickOpenRoom(rng_);
        // Having no room with space is an ordinary result. The client gets a code and stays in the
        // lobby; no room is created for it.
        if (!room) {
            log_.Info("room-join-refused")
                .Num("player", p.id)
                .Word("code", wire::kErrRoomUnavailable)
                .Word("random", "1");
            return SendError(p, wire::kErrRoomUnavailable);
        }
        JoinRoom(p, *room);
    });

    // Joining a room only makes the player a member. This second call brings the player into the
    // arena, which is why Room keeps Members and Group apart.
    session_.On(std::string(wire::kJoinPlayerToGroup), {}, [this](Player& p, const Values&) {
        if (!p.guard.AllowRoomRequest(host_.NowMs()))
            return Refused(p, Offence::Flood, "JoinPlayerToGroup rate exceeded");
        EnterArena(p);
    });

    session_.On(std::string(wire::kAbandonarPartida), {}, [this](Player& p, const Values&) {
        if (!p.guard.AllowRoomRequest(host_.NowMs()))
            return Refused(p, Offence::Flood, "AbandonarPartida rate exceeded");
        LeaveRoom(p, true);
    });

    session_.On(
        std::string(wire::kSetCoinRate), Signature{{ValueType::Int}}, [this](Player& p, const Values& a) {
            // The privilege is a lower bound: with the default of 45, a player with 45 may set the
            // rate and one with 44 is refused.
            if (p.who.privilege < settings_.adminPrivilege)
                return Refused(p, Offence::NotAllowed, "SetCoinRate without the privilege");
            const int rate = a[0].AsInt();
            // Both ends are allowed: 1 and 100 pass, 0 and 101 are refused and leave coinRate_ as
            // it was.
            if (rate < 1 || rate > 100) return Refused(p, Offence::BadRequest, "coin rate out of range");
            coinRate_ = rate;
            // Goes to players in rooms as well as those in the lobby, so LobbyPlayers would be too
            // narrow here.
            std::vector<PlayerId> everyone;
            for (const auto& [id, other] : players_)
                if (!other->kicked) everyone.push_back(id);
            host_.SendCall(everyone, engine::net::kSessionView, wire::kCoinEventFeedback, {Value(rate)});
            log_.Info("coin-rate").Num("player", p.id).Num("rate", rate);
        });

    session_.On(std::string(wire::kChangeNickname), Signature{{ValueType::String, 64}},
                [this](Player& p, const Values&) {
                    // Names come from the session ticket (or the guest name), never from the client.
                    log_.Info("nickname-ignored").Num("player", p.id);
                });

    // Lobby chat arrives on the session view and on the chat view; both reach the whole lobby
    // on the view they came in on.
    auto lobbyChat = [this](engine::net::ViewId view, std::string_view method, std::string_view where) {
        // The handler keeps method and where as views, so the text behind them has to outlive it,
        // as literals do.
        return [this, view, method, where](Player& p, const Values& a) {
            if (!p.guard.AllowChat(host_.NowMs())) return Refused(p, Offence::Flood, "chat rate exceeded");
            const std::string& text = a[0].AsString();
            // Runs after the rate check, so empty or unprintable lines also use up the chat
            // allowance.
            if (std::string problem = ChatProblem(text); !problem.empty())
                return Refused(p, Offence::BadRequest, problem);
            // Name, tag and colour come from the server's own record of the player and only the
            // text from the call, so a client cannot pick the name it speaks under. A sender in
            // the lobby is among the recipients and gets its own line back.
            host_.SendCall(LobbyPlayers(), view, method,
                           {Value(p.who.name), Value(p.who.tag), Value(text), Value(p.who.colour)});
            ++counters_.chatLines;
            log_.Info("chat").Word("where", where).Num("player", p.id).Text("text", text);
        };
    };
    session_.On(std::string(wire::kServerMessage), Signature{{ValueType::String, kMaxChatBytes}},
                lobbyChat(engine::net::kSessionView, wire::kReceiveMessage, "lobby"));
    chat_.On(std::string(wire::kMessage), Signature{{ValueType::String, kMaxChatBytes}},
             lobbyChat(engine::net::kChatView, wire::kMessage, "chat-object"));

    // The string argument is checked for type and size but its content is not used: the answer is
    // the same whatever was sent.
    chat_.On(std::string(wire::kCheckMessage), Signature{{ValueType::String, 16}},
             [this](Player& p, const Values&) {
                 // Shares the allowance of chat lines, so asking often leaves less room for
                 // talking.
                 if (!p.guard.AllowChat(host_.NowMs()))
                     return Refused(p, Offence::Flood, "chat rate exceeded");
                 const std::string info = "players=" + std::to_string(host_.PlayerCount()) +
                                          " rooms=" + std::to_string(rooms_.Count());
                 // The call arrives on the chat view, but both answers go out on the session view,
                 // and only to the player who asked.
                 host_.SendCall(p.id, engine::net::kSessionView, wire::kDebugList, {Value(info)});
                 host_.SendCall(p.id, engine::net::kSessionView, wire::kObjectCount,
                                {Value(static_cast<std::int32_t>(host_.ObjectCount()))});
             });
}

}  // namespace arena::server
