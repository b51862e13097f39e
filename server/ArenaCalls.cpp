// Entering and leaving the arena, and the calls on the room object: respawn, death, arena chat.
#include <algorithm>

#include "FighterRecord.hpp"
#include "GameServer.hpp"
#include "protocol/GameWire.hpp"

namespace arena::server {
namespace {
using engine::net::Signature;
using engine::net::Value;
using engine::net::ValueType;

constexpr std::size_t kMaxChatBytes = 120;
// The three byte limits in front of a string argument are handed to the call signatures in
// RegisterRoomCalls, so the handlers below do not measure those texts again.
constexpr std::size_t kMaxFighterRecordBytes = 4096;
constexpr std::size_t kMaxUpgradeRecordBytes = 2048;
// Cap on the joined list of names that EnterArena sends with the room info. It bounds text the
// server builds itself, not an argument of a client's call.
constexpr std::size_t kMaxRoomInfoBytes = 512;
constexpr int kMaxBadge = 63;
constexpr int kMaxMatchRank = 1000;
}  // namespace

// The values are positional, so their order is part of what the clients read. The team is looked
// up in the room and the rest is copied from the player, which means a caller must change those
// first and build this list afterwards. SpawnFighter does so, and so do the badge and
// transformation calls, which replace the whole list.
Values GameServer::FighterInitialData(const Player& p, const Room& room) const {
    return {Value(p.who.name),        Value(static_cast<std::int32_t>(p.id)),
            Value(room.TeamOf(p.id)), Value(p.fighterJson),
            Value(p.upgradeJson),     Value(p.matchRank),
            Value(p.who.privilege),   Value(p.who.ranking),
            Value(p.badge),           Value(p.form)};
}

// Brings a room member into the arena. The newcomer is first shown the room object, the live
// fighters and the gadgets, then gets the score, and only then do the log lines and room details
// go out on the room object.
void GameServer::EnterArena(Player& p) {
    Room* room = rooms_.Find(p.room);
    if (!room) return Refused(p, Offence::Unexpected, "JoinPlayerToGroup outside a room");
    // A false result is taken as a second join and ends the call before anything is shown twice.
    // After this line the group includes the newcomer, which is why the loops below compare each
    // id with p.id.
    if (!room->EnterGroup(p.id)) return Refused(p, Offence::Unexpected, "JoinPlayerToGroup twice");
    // View 0 means the room has no object yet, so the first player to enter creates it. The id is
    // kept both in the room and in views_, and later entrants reuse it.
    if (room->View() == 0) {
        const ViewId v = host_.CreateObject(0, std::string(wire::kRoomTemplate), {}, {Value(room->Id())}, {});
        room->SetView(v);
        views_[v] = ViewInfo{ViewKind::Room, room->Id()};
    }
    host_.Show(room->View(), p.id);
    for (PlayerId other : room->Group()) {
        Player* o = FindPlayer(other);
        // Skips ids without a player, the newcomer, and members who have no live fighter, for whom
        // there is no object to show.
        if (!o || o->id == p.id || o->fighter == 0) continue;
        host_.Show(o->fighter, p.id);
        // Sent to the newcomer alone: members who were in the arena when this fighter spawned got
        // the same call from SpawnFighter.
        host_.SendCall(p.id, o->fighter, wire::kInitialize, {Value(0)});
    }
    ShowGadgets(*room, p.id);
    host_.SendCall(p.id, engine::net::kSessionView, wire::kGridPlayerJoinedGroup,
                   {Value(room->Score1()), Value(room->Score2())});

    std::vector<PlayerId> others;
    std::string names;
    for (PlayerId id : room->Group()) {
        if (id != p.id) others.push_back(id);
        // The size is tested before a name is added, so the list can pass the cap by one separator
        // and one name. With 510 bytes collected, a name of 10 bytes makes 522, and the cut below
        // brings that back to 512 or slightly less.
        if (const Player* q = FindPlayer(id); q && names.size() < kMaxRoomInfoBytes) {
            if (!names.empty()) names += ", ";
            names += q->who.name;
        }
    }
    if (names.size() > kMaxRoomInfoBytes) {
        // Cut between letters: a cut inside a letter would make the text invalid and the call unreadable.
        std::size_t cut = kMaxRoomInfoBytes;
        while (cut > 0 && (static_cast<unsigned char>(names[cut]) & 0xC0) == 0x80) --cut;
        // If byte 512 is the second byte of a letter that starts at 511, the loop steps back to
        // 511 and the whole letter is dropped.
        names.resize(cut);
    }
    host_.SendCall(others, room->View(), wire::kUpdateLog,
                   {Value(p.who.name), Value(p.who.tag), Value(wire::kLogJoined), Value(p.who.colour)});
    host_.SendCall(p.id, room->View(), wire::kUpdateLogSelf,
                   {Value(p.who.name), Value(p.who.tag), Value(p.who.colour), Value(p.who.ranking)});
    // The count is taken from the room's members and the names from the arena group, so the two
    // need not match; the cap can shorten the names as well.
    host_.SendCall(p.id, room->View(), wire::kRoomInfo,
                   {Value(room->MemberCount()), Value(room->Id()), Value(names)});
    log_.Info("arena-enter").Num("player", p.id).Num("room", room->Id()).Word("team", room->TeamOf(p.id));
}

// Does nothing when no fighter is live, so LeaveRoom can call it without asking. Setting the id
// back to 0 is what lets SpawnFighter accept the next respawn, and it has to come last because the
// two calls before it still need the id.
void GameServer::RemoveFighter(Player& p) {
    if (p.fighter == 0) return;
    host_.DestroyObject(p.fighter);
    views_.erase(p.fighter);
    p.fighter = 0;
}

// Takes the player out of the room and closes the room when nobody is left. A caller must not go
// on using a Room it looked up earlier, because this call may have closed it.
void GameServer::LeaveRoom(Player& p, bool notifyPlayer) {
    Room* room = p.room ? rooms_.Find(p.room) : nullptr;
    if (!room) {
        // An id that no longer leads to a room is cleared, and a player who asked to leave still
        // gets the answer, so the client is not left waiting.
        p.room = 0;
        if (notifyPlayer)
            host_.SendCall(p.id, engine::net::kSessionView, wire::kAbandonarPartidaCallback, {Value(0)});
        return;
    }
    // Comes before the loop over the group, which still contains the leaving player: with
    // p.fighter already 0, the loop passes over the player's own destroyed object.
    RemoveFighter(p);
    // Take every object of the room away from the leaving client, so that its view of the world
    // stays consistent when it comes back to another room.
    if (room->View()) host_.Hide(room->View(), p.id);
    for (PlayerId other : room->Group()) {
        const Player* o = FindPlayer(other);
        if (o && o->fighter) host_.Hide(o->fighter, p.id);
    }
    for (const auto& [view, kind] : room->Gadgets()) host_.Hide(view, p.id);

    // Must be read before RemoveMember takes the player out. Only someone who had entered the
    // arena is announced as leaving it.
    const bool wasInArena = room->InGroup(p.id);
    room->RemoveMember(p.id);
    p.room = 0;
    // Starts from a fresh visit, so that kills and deaths counted here do not carry over into the
    // receipts of a later one.
    p.visit = Visit{};
    if (wasInArena)
        host_.SendCall(room->Group(), room->View(), wire::kUpdateLog,
                       {Value(p.who.name), Value(p.who.tag), Value(wire::kLogLeft), Value(p.who.colour)});
    if (notifyPlayer)
        host_.SendCall(p.id, engine::net::kSessionView, wire::kAbandonarPartidaCallback, {Value(0)});
    log_.Info("room-leave").Num("player", p.id).Num("room", room->Id()).Num("players", room->MemberCount());
    if (room->MemberCount() == 0) {
        // Copied because the log line still needs the id after the room has been closed.
        const RoomId id = room->Id();
        CloseRoomObjects(*room);
        rooms_.Close(id);
        ++counters_.roomsClosed;
        log_.Info("room-closed").Num("room", id);
    }
}

// Validates the whole request before changing the fighter, the team or the player's stored
// records, so a refused respawn leaves those as they were. The arguments are the fighter record,
// the upgrade record, the rank and the badge, in that order.
void GameServer::SpawnFighter(Player& p, Room& room, const Values& a) {
    if (!room.InGroup(p.id)) return Refused(p, Offence::Unexpected, "RespawPlayer outside the arena");
    if (p.fighter != 0) return Refused(p, Offence::BadRequest, "RespawPlayer with a live fighter");
    std::string why;
    std::optional<FighterRecord> record = ParseFighterRecord(a[0].AsString(), why);
    if (!record) return Refused(p, Offence::BadRequest, "fighter record: " + why);
    // Here an empty text means the record passed; otherwise it is the reason for the refusal.
    if (why = CheckFighterRecord(*record, rules_); !why.empty())
        return Refused(p, Offence::BadRequest, "fighter record: " + why);
    // In a custom room a fighter is a compiled record the catalogue allows, passed on in canonical
    // form; anywhere else it is a character id.
    const bool customRoom =
        !customBounds_.roomGameType.empty() && room.Settings().gameType == customBounds_.roomGameType;
    if (customRoom) {
        std::optional<custom::CompiledRecord> compiled = custom::ReadCompiledRecord(record->data, why);
        if (compiled) why = custom::CheckRecord(*compiled, customBounds_);
        // Reading and checking share one reason text: the record may fail to parse, or parse and
        // then break the custom room's bounds.
        if (!compiled || !why.empty()) {
            SendError(p, wire::kErrCustomFighter);
            return Refused(p, Offence::BadRequest, "custom fighter: " + why);
        }
        // The client's text is replaced by one rebuilt from the parsed record, so other players
        // receive only what the reader understood.
        record->data = custom::CompiledRecordJson(*compiled);
    } else if (custom::LooksLikeCompiledRecord(record->data)) {
        SendError(p, wire::kErrCustomFighter);
        return Refused(p, Offence::BadRequest, "custom fighter outside a custom room");
    }
    const std::optional<std::string> upgrades = CanonicalUpgradeRecord(a[1].AsString(), why, &rules_);
    if (!upgrades) return Refused(p, Offence::BadRequest, "upgrade record: " + why);
    const int rank = a[2].AsInt();
    const int badge = a[3].AsInt();
    // Both ends are allowed: ranks from -1 to 1000 and badges from 0 to 63 pass, while rank -2 or
    // badge 64 is refused.
    if (rank < -1 || rank > kMaxMatchRank || badge < 0 || badge > kMaxBadge)
        return Refused(p, Offence::BadRequest, "rank or badge out of range");

    // May move the player to another team, so it has to run before FighterInitialData reads the
    // team for the new object.
    if (room.Rebalance(p.id))
        log_.Info("team-change").Num("player", p.id).Num("room", room.Id()).Word("team", room.TeamOf(p.id));
    p.fighterJson = FighterRecordJson(*record);
    p.upgradeJson = *upgrades;
    p.matchRank = rank;
    p.badge = badge;
    p.form = record->form;
    // The form in the record is also the ceiling for later transformations. A fighter that spawns
    // in form 2 can step down to 0 and back up to 2, but not to 3.
    p.formLimit = record->form;
    const ViewId v =
        host_.CreateObject(p.id, std::string(wire::kReplicaTemplate), std::string(wire::kFighterTemplate),
                           FighterInitialData(p, room), std::string(wire::kFighterLayout));
    p.fighter = v;
    views_[v] = ViewInfo{ViewKind::Fighter, room.Id()};
    // The group includes the owner, so the owner is shown the object too, and every member is
    // shown it before the initialize call on it goes out.
    for (PlayerId member : room.Group()) host_.Show(v, member);
    host_.SendCall(room.Group(), v, wire::kInitialize, {Value(0)});
    ++counters_.fightersSpawned;
    log_.Info("spawn")
        .Num("player", p.id)
        .Num("room", room.Id())
        .Num("view", v)
        .Word("team", room.TeamOf(p.id))
        .Num("form", p.form)
        .Text("character", customRoom ? std::string("custom") : record->data)
        .Num("skin", record->skin);
}

// The victim's own client reports the death and names the killer. A second report for the same
// life is refused, because RemoveFighter has set the fighter id to 0 by then.
void GameServer::OnDeath(Player& victim, Room& room, int killerId) {
    if (!room.InGroup(victim.id) || victim.fighter == 0)
        return Refused(victim, Offence::BadRequest, "Death without a live fighter");
    Player* killer = nullptr;
    // A negative id, or the victim's own, names nobody else and skips the lookup without a log
    // line.
    if (killerId >= 0 && static_cast<PlayerId>(killerId) != victim.id) {
        killer = FindPlayer(static_cast<PlayerId>(killerId));
        // A player who exists but is not in this arena cannot be credited with the kill.
        if (killer && !room.InGroup(killer->id)) killer = nullptr;
        if (!killer) log_.Info("unknown-killer").Num("player", victim.id).Num("named", killerId);
    }
    if (!killer) killer = &victim;  // a fall into a kill zone, or a killer who is gone
    const std::string victimTeam = room.TeamOf(victim.id);
    const std::string killerTeam = room.TeamOf(killer->id);
    host_.SendCall(
        room.Group(), room.View(), wire::kUpdateLogPVP,
        {Value(killer->who.name), Value(static_cast<std::int32_t>(killer->id)), Value(killer->who.colour),
         Value(victim.who.name), Value(victim.who.colour), Value(victimTeam), Value(killerTeam),
         Value(killer->who.ranking), Value(victim.who.ranking), Value(static_cast<std::int32_t>(victim.id))});
    // The score is told which team lost a fighter, so a death without a killer goes through it as
    // well.
    room.ScoreKill(victimTeam);
    // When the victim stands in as the killer, only the death is counted: a fall adds 1 to deaths
    // and 0 to kills.
    if (killer != &victim) {
        ++killer->visit.kills;
        SendReceipt(*killer);
    }
    ++victim.visit.deaths;
    SendReceipt(victim);
    host_.SendCall(victim.id, room.View(), wire::kSetRespawEnabled, {Value(0)});
    RemoveFighter(victim);
    ++counters_.kills;
    log_.Info("kill")
        .Num("room", room.Id())
        .Num("killer", killer->id)
        .Num("victim", victim.id)
        .Word("victim_team", victimTeam)
        .Num("score1", room.Score1())
        .Num("score2", room.Score2());
}

// Called after each counted kill and death. The receipt carries the visit's running totals, not
// the change since the last one.
void GameServer::SendReceipt(Player& p) {
    // Guests have no account to credit; a server without a receipt key signs nothing.
    if (!receipts_.Enabled() || p.who.accountId.empty() || p.visit.id.empty()) return;
    engine::signin::ScoreReceipt r;
    r.userId = p.who.accountId;
    r.visit = p.visit.id;
    r.kills = p.visit.kills;
    r.deaths = p.visit.deaths;
    r.start = p.visit.start;
    // Keeps the end from falling before the start if the system clock is set back: with a start of
    // 1000 and a clock reading 990, the time is 1000.
    r.time = std::max(UnixSeconds(), r.start);
    host_.SendCall(p.id, engine::net::kSessionView, wire::kScoreReceipt, {Value(receipts_.Sign(r))});
}

// Ties each room call to its argument types and handler. The handlers read arguments by position,
// so a signature and its handler must be changed together.
void GameServer::RegisterRoomCalls() {
    room_.On(std::string(wire::kRespawPlayer),
             Signature{{ValueType::String, kMaxFighterRecordBytes},
                       {ValueType::String, kMaxUpgradeRecordBytes},
                       {ValueType::Int},
                       {ValueType::Int}},
             [this](Player& p, Room& room, const Values& a) {
                 // Asked before the records are parsed, so requests above the rate cost little
                 // work.
                 if (!p.guard.AllowRoomRequest(host_.NowMs()))
                     return Refused(p, Offence::Flood, "RespawPlayer rate exceeded");
                 SpawnFighter(p, room, a);
             });
    room_.On(std::string(wire::kDeath), Signature{{ValueType::Int}},
             [this](Player& p, Room& room, const Values& a) { OnDeath(p, room, a[0].AsInt()); });
    room_.On(std::string(wire::kUpdateChat), Signature{{ValueType::String, kMaxChatBytes}},
             [this](Player& p, Room& room, const Values& a) {
                 if (!p.guard.AllowChat(host_.NowMs()))
                     return Refused(p, Offence::Flood, "chat rate exceeded");
                 if (!room.InGroup(p.id))
                     return Refused(p, Offence::Unexpected, "arena chat outside the arena");
                 const std::string& text = a[0].AsString();
                 if (text.empty() || HasControlCharacters(text))
                     return Refused(p, Offence::BadRequest, "empty chat line or control characters");
                 // The sender is in the group and so gets the line back too. Name, colour, ranking
                 // and privilege come from the server's own player data, not from the call.
                 host_.SendCall(room.Group(), room.View(), wire::kUpdateChat,
                                {Value(p.who.name), Value(text), Value(p.who.colour), Value(p.who.ranking),
                                 Value(p.who.privilege)});
                 ++counters_.chatLines;
                 log_.Info("chat")
                     .Word("where", "arena")
                     .Num("room", room.Id())
                     .Num("player", p.id)
                     .Text("text", text);
             });
}

}  // namespace arena::server
