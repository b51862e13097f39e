#pragma once
// All rooms of the server: creation within the room limit, lists by category, the checks of a
// join (existence, capacity, password) and the random pick among open rooms.
#include <cstddef>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "Room.hpp"

namespace arena::server {

/// The room lists clients can ask for.
enum class RoomCategory {
    Open,       ///< no password, no bet
    Protected,  ///< with a password, no bet
    Bet,        ///< bet rooms
};

/// The rooms of this server.
class RoomDirectory {
public:
    /// A directory holding at most maxRooms rooms.
    explicit RoomDirectory(std::size_t maxRooms) : maxRooms_(maxRooms) {}

    /// Opens a room; null when the limit is reached.
    Room* Create(RoomSettings settings);
    /// The room of that id, or null.
    Room* Find(RoomId id);
    /// Closes a room.
    void Close(RoomId id);
    /// Number of open rooms.
    std::size_t Count() const { return rooms_.size(); }
    /// Every room, by id.
    const std::map<RoomId, std::unique_ptr<Room>>& All() const { return rooms_; }

    /// The rooms of a category, oldest first, at most maxEntries.
    std::vector<const Room*> List(RoomCategory category, std::size_t maxEntries) const;
    /// The list as a JSON array of room records.
    std::string ListJson(RoomCategory category, std::size_t maxEntries) const;
    /// The error code of joining room (null: no such room) with password; empty when allowed.
    static std::string_view JoinError(const Room* room, std::string_view password);
    /// A random open room with space, or null.
    Room* PickOpenRoom(std::mt19937_64& rng);

private:
    std::size_t maxRooms_;
    RoomId nextId_ = 1;
    std::map<RoomId, std::unique_ptr<Room>> rooms_;
};

/// True when the room belongs in the category's list.
bool InCategory(const Room& room, RoomCategory category);

}  // namespace arena::server
