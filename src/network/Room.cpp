/*
 * Links the arena to the server's room object in both directions. Incoming calls are matched by
 * name in one table, which unpacks their values and runs the Room method that writes a log line or
 * informs the match. Outgoing calls go through Send, which needs a connected session and the view
 * id stored by OnNetworkInstantiate. The live room is published through static pointers that other
 * code reads, and OnDestroy withdraws them.
 */
#include "network/Room.hpp"

#include "customisation/CustomizationManager.hpp"

#include "arena/Others.hpp"
#include "arena/RankingCharacter.hpp"
#include "arena/ScoreManager.hpp"
#include "catalogue/UpgradeManager.hpp"
#include "core/IdiomaConfig.hpp"
#include "core/SceneRegistries.hpp"
#include "core/StaticComponents.hpp"
#include "core/UserData.hpp"
#include "network/ArenaChat.hpp"
#include "network/IArenaMatch.hpp"
#include "network/INetworkEndpoint.hpp"
#include "network/MatchLog.hpp"
#include "network/NetworkNames.hpp"
#include "network/NetworkView.hpp"
#include "platform/core/Log.hpp"
#include "web/WebText.hpp"

namespace arena {
namespace {
using engine::net::CallTable;
using engine::net::DispatchResult;
using engine::net::Signature;
using engine::net::Value;
using engine::net::Values;
using engine::net::ValueType;

// Built once, on the first call, and shared by all rooms, which is why each entry gets its Room as
// a parameter. An entry's signature and the indexes its lambda reads must change together:
// UpdateLogPVP, for instance, lists ten types and reads a[0] to a[9].
const CallTable<Room&>& RoomCalls() {
    static const CallTable<Room&> table = [] {
        CallTable<Room&> t;
        constexpr auto S = ValueType::String;
        constexpr auto I = ValueType::Int;
        t.On(std::string(wire::kSetRespawEnabled), Signature{{I}},
             [](Room& r, const Values& a) { r.SetRespawEnabled(a[0].AsInt()); });
        t.On(std::string(wire::kUpdateLog), Signature{{S}, {S}, {S}, {I}}, [](Room& r, const Values& a) {
            r.UpdateLog(a[0].AsString(), a[1].AsString(), a[2].AsString(), a[3].AsInt());
        });
        t.On(std::string(wire::kUpdateLogSelf), Signature{{S}, {S}, {I}, {I}}, [](Room& r, const Values& a) {
            r.UpdateLogSelf(a[0].AsString(), a[1].AsString(), a[2].AsInt(), a[3].AsInt());
        });
        t.On(std::string(wire::kUpdateLogPVP), Signature{{S}, {I}, {I}, {S}, {I}, {S}, {S}, {I}, {I}, {I}},
             [](Room& r, const Values& a) {
                 r.UpdateLogPVP(a[0].AsString(), a[1].AsInt(), a[2].AsInt(), a[3].AsString(), a[4].AsInt(),
                                a[5].AsString(), a[6].AsString(), a[7].AsInt(), a[8].AsInt(), a[9].AsInt());
             });
        t.On(std::string(wire::kUpdateChat), Signature{{S}, {S}, {I}, {I}, {I}}, [](Room& r, const Values& a) {
            r.UpdateChat(a[0].AsString(), a[1].AsString(), a[2].AsInt(), a[3].AsInt(), a[4].AsInt());
        });
        t.On(std::string(wire::kUpdateLogGadget), Signature{{S}, {S}, {I}, {I}, {I}}, [](Room& r, const Values& a) {
            r.UpdateLogGadget(a[0].AsString(), a[1].AsString(), a[2].AsInt(), a[3].AsInt(), a[4].AsInt());
        });
        t.On(std::string(wire::kRoomInfo), Signature{{I}, {I}, {S}},
             [](Room& r, const Values& a) { r.RoomInfo(a[0].AsInt(), a[1].AsInt(), a[2].AsString()); });
        // These two are registered with an empty body so that they count as known calls; without
        // the entries NetworkView::DispatchCall would log them as unknown methods.
        t.On(std::string(wire::kBrakkaEventOn), {}, [](Room&, const Values&) {});
        t.On(std::string(wire::kBrakkaEventOff), {}, [](Room&, const Values&) {});
        return t;
    }();
    return table;
}

std::string Feedback(int index) {
    ArenaComponents* arena = ArenaComponents::instance;
    return arena && arena->idiomaConfig ? arena->idiomaConfig->GetTranslateFeedback(index) : std::string();
}

}  // namespace

void Room::Awake() {
    instance = this;
    IMatchRoom::current = this;
}

void Room::OnDestroy() {
    // A newer room may already have put itself here before this one is destroyed, so each pointer
    // is cleared only while it still names this room. The shared view id below is compared for the
    // same reason.
    if (instance == this) instance = nullptr;
    if (IMatchRoom::current == this) IMatchRoom::current = nullptr;
    if (viewId_ != 0 && INetworkEndpoint::roomViewId == viewId_) INetworkEndpoint::roomViewId = 0;
}

void Room::OnNetworkInstantiate(NetworkView& view, const engine::net::Values&) {
    viewId_ = view.ViewId();
    // From here on Send can work, since it refuses while viewId_ is 0.
    INetworkEndpoint::roomViewId = viewId_;
    // Claimed again after Awake, because another room may have woken in between.
    instance = this;
    IMatchRoom::current = this;
}

DispatchResult Room::OnNetworkCall(std::string_view method, const engine::net::Values& args, std::string& why) {
    return RoomCalls().Dispatch(method, args, *this, &why);
}

void Room::Send(std::string_view method, const engine::net::Values& args) {
    INetworkSession* s = INetworkEndpoint::defaultSession;
    // A call that cannot go out now is dropped with a warning; it is not queued for later.
    if (!s || !s->IsConnected() || viewId_ == 0) {
        engine::Debug::LogWarning("\"" + std::string(method) + "\" not sent: no connection or no room object");
        return;
    }
    s->SendCall(viewId_, std::string(method), args);
}

void Room::Log(const std::string& line) {
    ArenaComponents* arena = ArenaComponents::instance;
    if (arena && arena->arenaChat) arena->arenaChat->UpdateLog(line);
}

// ---------------------------------------------------------------- calls to the server

void Room::Respaw(bool isCustomMode) {
    StaticComponents* s = StaticComponents::instance;
    if (!s || !s->UserData) {
        engine::Debug::LogWarning("\"RespawPlayer\" not sent: there is no profile");
        return;
    }
    // The record is a local value, so custom mode can replace its data below before it is sent.
    UserNetworkData record = s->UserData->NetworkData();
    // The fighter's kills and deaths count for the character it is: reload the record when the
    // store (or an earlier fighter) left another one loaded.
    if (s->ScoreManager && (!s->ScoreManager->Initialized() || s->ScoreManager->characterId.Get() != record.data))
        s->ScoreManager->Load(record.data);
    // Must follow the score load above, which needs the selected character's id in record.data;
    // after this block the field may hold the customised fighter's JSON instead.
    if (isCustomMode) {
        std::optional<CustomNetworkData> custom;
        // When the hook is set its answer is final: an empty result does not fall back to the
        // manager but sends the selected character.
        if (compileCustomFighter) {
            custom = compileCustomFighter();
        } else if (CustomizationManager* manager = s->CustomizationManager) {
            if (!manager->Loaded()) manager->Init();
            custom = manager->Compile();
        }
        if (custom) record.data = custom->ToJsonText();
        else engine::Debug::LogWarning("custom mode without a customised fighter; the selected character is sent");
    }
    // Without an upgrade manager the server still gets a valid record, an empty JSON array.
    const std::string upgrades =
        s->upgradeManager ? UpgradeRecordToText(s->upgradeManager->GetUpgradeValue()) : std::string("[]");
    // The rank is -1 when the player list or the ranking is absent, whereas the badge below falls
    // back to 0.
    const int rank = Others::instance && s->ranking ? Others::instance->GetPlayerRanking(s->ranking->GetKillRank()) : -1;
    const int badge = s->ScoreManager ? s->ScoreManager->Index() : 0;
    Send(wire::kRespawPlayer, {Value(record.ToJsonText()), Value(upgrades), Value(static_cast<std::int32_t>(rank)),
                               Value(static_cast<std::int32_t>(badge))});
}

void Room::Death(int killerID) { Send(wire::kDeath, {Value(static_cast<std::int32_t>(killerID))}); }

// Carries only the text; the server's call of the same name brings five values, with name, colour,
// ranking and privilege added.
void Room::ChatMessage(const std::string& message) { Send(wire::kUpdateChat, {Value(message)}); }

void Room::UpdateLogGadgetSpawned() { Log(MatchLog::GadgetSpawned(yellowHex)); }

// ---------------------------------------------------------------- server calls

void Room::SetRespawEnabled(int) {
    // The arrival of the call is the signal, so its argument is not read.
    if (IArenaMatch* arena = IArenaMatch::current) arena->OnPlayerDefeated();
}

void Room::UpdateLog(const std::string& name, const std::string& tag, const std::string& messageCode, int colour) {
    // Any code other than the joined one selects feedback text 1.
    Log(MatchLog::Joined(name, tag, colour, Feedback(messageCode == wire::kLogJoined ? 0 : 1)));
}

void Room::UpdateLogSelf(const std::string& name, const std::string& tag, int colour, int ranking) {
    Log(MatchLog::Self(name, tag, colour, ranking, Feedback(2)));
}

void Room::UpdateLogPVP(const std::string& ownerName, int ownerId, int ownerColour, const std::string& targetName,
                        int targetColour, const std::string& targetTeam, const std::string& ownerTeam, int ownerRanking,
                        int targetRanking, int targetId) {
    INetworkSession* s = INetworkEndpoint::defaultSession;
    IArenaMatch* arena = IArenaMatch::current;
    // A fall is reported with the victim as its own killer: dying pays nothing. Names are not
    // unique (two guests may share one); ids are.
    const bool selfDefeat = ownerId == targetId;
    // With local id 7, owner 7 and target 9 count as a defeat by this player, while owner 7 and
    // target 7 do not. Owner ids of 0 or below are ruled out before the cast.
    if (s && ownerId > 0 && static_cast<engine::net::PlayerId>(ownerId) == s->LocalPlayerId() && arena && !selfDefeat)
        arena->OnDefeatPlayer();
    Log(MatchLog::Kill(ownerName, ownerColour, ownerTeam, ownerRanking, targetName, targetColour, targetTeam,
                       targetRanking));
    // SetTeamPoint is given the victim's team, not the killer's. This step does not look at
    // selfDefeat, so a fall reaches it too; only a target without a team skips it.
    if (targetTeam != wire::kNoTeam && arena) arena->SetTeamPoint(targetTeam);
}

void Room::UpdateChat(const std::string& name, const std::string& message, int colour, int ranking, int privilege) {
    ArenaComponents* arena = ArenaComponents::instance;
    if (arena && arena->arenaChat) arena->arenaChat->UpdateChat(MatchLog::Chat(name, message, colour, ranking, privilege));
}

void Room::UpdateLogGadget(const std::string& name, const std::string& tag, int colour, int kind, int takerId) {
    // Written before the taker is checked, so the line appears whoever took the gadget.
    Log(MatchLog::Gadget(name, tag, colour, purpleHex));
    // The server decided whose pick-up counts: only the winner gets the effect.
    INetworkSession* s = INetworkEndpoint::defaultSession;
    // With local id 7, a call with taker 7 applies the gadget and one with taker 9 only leaves the
    // log line. A taker of 0 or below matches nobody.
    if (s && takerId > 0 && static_cast<engine::net::PlayerId>(takerId) == s->LocalPlayerId() && Others::instance &&
        IArenaMatch::current)
        IArenaMatch::current->TakeGadget(kind);
}

void Room::RoomInfo(int playerCount, int roomId, const std::string& players) {
    // The call has no effect beyond this log entry; the players text is passed through ForLog with
    // a limit of 200 because it comes from the network.
    engine::Debug::Log("room " + std::to_string(roomId) + ": " + std::to_string(playerCount) + " players: " +
                       ForLog(players, 200));
}

}  // namespace arena
