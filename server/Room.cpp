/*
 * Keeps a room's member list, its arena group and its team map in step. The group is a subset of
 * the members, and team sizes are counted from the map, so joining and leaving update them
 * together. Sizes and then points decide where a newcomer goes.
 */
#include "Room.hpp"

#include <algorithm>

#include "protocol/GameWire.hpp"

namespace arena::server {

bool Room::HasMember(PlayerId p) const {
    return std::find(members_.begin(), members_.end(), p) != members_.end();
}

bool Room::InGroup(PlayerId p) const {
    return std::find(group_.begin(), group_.end(), p) != group_.end();
}

std::string Room::AddMember(PlayerId p) {
    // A repeated add keeps the present team and puts no duplicate in the list.
    if (HasMember(p)) return TeamOf(p);
    members_.push_back(p);
    std::string team(wire::kNoTeam);
    if (settings_.IsTeamMatch()) {
        // Counted before p gets its entry, so the newcomer is in neither number.
        const int t1 = TeamSize(std::string(wire::kTeam1));
        const int t2 = TeamSize(std::string(wire::kTeam2));
        // At 2 players each and points 5 to 3, score2_ is lower and the newcomer joins team 2;
        // equal points give team 1.
        if (t1 != t2)
            team = t1 < t2 ? wire::kTeam1 : wire::kTeam2;
        else
            team = score2_ < score1_ ? wire::kTeam2 : wire::kTeam1;
    }
    teams_[p] = team;
    return team;
}

void Room::RemoveMember(PlayerId p) {
    members_.erase(std::remove(members_.begin(), members_.end(), p), members_.end());
    group_.erase(std::remove(group_.begin(), group_.end(), p), group_.end());
    teams_.erase(p);
}

bool Room::EnterGroup(PlayerId p) {
    if (!HasMember(p) || InGroup(p)) return false;
    group_.push_back(p);
    return true;
}

std::string Room::TeamOf(PlayerId p) const {
    auto it = teams_.find(p);
    return it == teams_.end() ? std::string(wire::kNoTeam) : it->second;
}

int Room::TeamSize(const std::string& team) const {
    int n = 0;
    for (const auto& [player, t] : teams_)
        if (t == team) ++n;
    return n;
}

bool Room::Rebalance(PlayerId p) {
    if (!settings_.IsTeamMatch() || !HasMember(p)) return false;
    const std::string mine = TeamOf(p);
    const std::string other(mine == wire::kTeam1 ? wire::kTeam2 : wire::kTeam1);
    // A lead of one stays: 3 to 2 would just become 2 to 3, while 4 to 2 becomes 3 to 3.
    if (TeamSize(mine) - TeamSize(other) < 2) return false;
    teams_[p] = other;
    return true;
}

void Room::ScoreKill(const std::string& victimTeam) {
    if (victimTeam == wire::kTeam1)
        ++score2_;
    else if (victimTeam == wire::kTeam2)
        ++score1_;
}

bool Room::TakeGadget(ViewId v, int& kind) {
    auto it = gadgets_.find(v);
    if (it == gadgets_.end()) return false;
    kind = it->second;
    // Once erased, a second take of the same gadget returns false and leaves kind untouched.
    gadgets_.erase(it);
    return true;
}

}  // namespace arena::server
