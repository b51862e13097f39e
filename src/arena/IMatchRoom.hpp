#pragma once
// What the match configuration asks of the arena's room object.

namespace arena {

/// The room object of the arena on this engine's thread, as the match configuration's respawn
/// button reaches it. The room object registers itself in `current` while it stands.
class IMatchRoom {
public:
    virtual ~IMatchRoom() = default;
    /// Asks the server to bring the local player back in (`isCustomMode`: as their customised fighter).
    virtual void Respaw(bool isCustomMode) = 0;

    /// The room object of this engine's thread, or null.
    static inline thread_local IMatchRoom* current = nullptr;
};

}  // namespace arena
