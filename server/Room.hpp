#pragma once
// One room: its settings, members and the part of them in the arena, teams and team scores,
// and the gadgets lying in it. Pure bookkeeping; the game server sends the messages.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "RoomRecord.hpp"
#include "platform/net/Protocol.hpp"

namespace arena::server {

using engine::net::PlayerId;
using engine::net::ViewId;

/// Id of a room on this server.
using RoomId = int;

/// A room and who is in it.
class Room {
public:
    /// A room without members.
    Room(RoomId id, RoomSettings settings) : id_(id), settings_(std::move(settings)) {}

    /// The room's id.
    RoomId Id() const { return id_; }
    /// What it was created with.
    const RoomSettings& Settings() const { return settings_; }
    /// The room record's JSON text with the current player count.
    std::string RecordJson() const { return RoomRecordJson(settings_, id_, MemberCount()); }

    /// Players who joined the room, in join order.
    const std::vector<PlayerId>& Members() const { return members_; }
    /// Members who have entered the arena.
    const std::vector<PlayerId>& Group() const { return group_; }
    /// Number of members.
    int MemberCount() const { return static_cast<int>(members_.size()); }
    /// True when no one else can join.
    bool IsFull() const { return MemberCount() >= settings_.maxPlayers; }
    /// True when the player is a member.
    bool HasMember(PlayerId p) const;
    /// True when the player is in the arena.
    bool InGroup(PlayerId p) const;

    /// Adds a member and gives it a team: "NT" in free-for-all, the smaller team (then the one
    /// with fewer points, then "T1") in a team match. Returns the team.
    std::string AddMember(PlayerId p);
    /// Removes a member (and from the arena).
    void RemoveMember(PlayerId p);
    /// Marks a member as in the arena; false when it is no member or already there.
    bool EnterGroup(PlayerId p);
    /// The member's team ("NT" for a non-member).
    std::string TeamOf(PlayerId p) const;
    /// Members of a team.
    int TeamSize(const std::string& team) const;
    /// Moves the member to the other team when its team outnumbers the other by two or more;
    /// true when it moved.
    bool Rebalance(PlayerId p);
    /// Counts a kill of a fighter of victimTeam: the other team scores.
    void ScoreKill(const std::string& victimTeam);
    /// Team 1's points.
    int Score1() const { return score1_; }
    /// Team 2's points.
    int Score2() const { return score2_; }

    /// The room's network object (0: not created yet).
    ViewId View() const { return view_; }
    /// Sets the room's network object.
    void SetView(ViewId v) { view_ = v; }

    /// Gadgets lying in the arena, with their kinds.
    const std::unordered_map<ViewId, int>& Gadgets() const { return gadgets_; }
    /// Adds a gadget.
    void AddGadget(ViewId v, int kind) { gadgets_[v] = kind; }
    /// Removes a gadget; false when it was not there (already taken).
    bool TakeGadget(ViewId v, int& kind);
    /// Server time at which the next gadget may appear.
    std::int64_t NextGadgetMs() const { return nextGadgetMs_; }
    /// Sets that time.
    void SetNextGadgetMs(std::int64_t t) { nextGadgetMs_ = t; }

private:
    RoomId id_;
    RoomSettings settings_;
    std::vector<PlayerId> members_;
    std::vector<PlayerId> group_;
    std::unordered_map<PlayerId, std::string> teams_;
    int score1_ = 0;
    int score2_ = 0;
    ViewId view_ = 0;
    std::unordered_map<ViewId, int> gadgets_;
    std::int64_t nextGadgetMs_ = 0;
};

}  // namespace arena::server
