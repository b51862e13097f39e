/*
 * Owns the rooms in a map ordered by id. Ids are handed out in rising order, so walking the map
 * gives the oldest room first. Lists and the random pick share InCategory, while a join by id goes
 * through Find and then JoinError.
 */
#include "RoomDirectory.hpp"

#include "protocol/GameWire.hpp"
#include "platform/net/Value.hpp"

namespace arena::server {

// A bet outranks a password: a room with bet 50 and a password is listed under Bet, not Protected.
bool InCategory(const Room& room, RoomCategory category) {
    const RoomSettings& s = room.Settings();
    switch (category) {
        case RoomCategory::Open:
            return !s.IsBetRoom() && !s.HasPassword();
        case RoomCategory::Protected:
            return !s.IsBetRoom() && s.HasPassword();
        case RoomCategory::Bet:
            return s.IsBetRoom();
    }
    return false;
}

Room* RoomDirectory::Create(RoomSettings settings) {
    if (rooms_.size() >= maxRooms_) return nullptr;
    // Ids start at 1, which leaves 0 free to mean "in no room" for a player.
    const RoomId id = nextId_++;
    auto room = std::make_unique<Room>(id, std::move(settings));
    Room* raw = room.get();
    rooms_[id] = std::move(room);
    return raw;
}

Room* RoomDirectory::Find(RoomId id) {
    auto it = rooms_.find(id);
    return it == rooms_.end() ? nullptr : it->second.get();
}

void RoomDirectory::Close(RoomId id) {
    // Destroys the Room, so pointers obtained from Create, Find or List dangle afterwards.
    rooms_.erase(id);
}

std::vector<const Room*> RoomDirectory::List(RoomCategory category, std::size_t maxEntries) const {
    std::vector<const Room*> out;
    for (const auto& [id, room] : rooms_) {
        if (out.size() >= maxEntries) break;
        if (InCategory(*room, category)) out.push_back(room.get());
    }
    return out;
}

std::string RoomDirectory::ListJson(RoomCategory category, std::size_t maxEntries) const {
    std::string out = "[";
    bool first = true;
    for (const Room* room : List(category, maxEntries)) {
        if (!first) out += ',';
        first = false;
        out += room->RecordJson();
    }
    out += ']';
    return out;
}

std::string_view RoomDirectory::JoinError(const Room* room, std::string_view password) {
    if (!room) return wire::kErrRoomUnavailable;
    // The password is tested before capacity, so a wrong one gives the same error whether or not
    // the room is full.
    if (room->Settings().HasPassword() && !engine::net::SameSecret(password, room->Settings().password))
        return wire::kErrWrongPassword;
    if (room->IsFull()) return wire::kErrRoomFull;
    return {};
}

Room* RoomDirectory::PickOpenRoom(std::mt19937_64& rng) {
    std::vector<Room*> candidates;
    for (auto& [id, room] : rooms_)
        if (InCategory(*room, RoomCategory::Open) && !room->IsFull()) candidates.push_back(room.get());
    if (candidates.empty()) return nullptr;
    // Both bounds are inclusive: three candidates give 0 to 2. An empty list would wrap size() -
    // 1, hence the return above.
    std::uniform_int_distribution<std::size_t> pick(0, candidates.size() - 1);
    return candidates[pick(rng)];
}

}  // namespace arena::server
