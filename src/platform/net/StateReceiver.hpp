#pragma once
// Client side of the state streams: rebuilds each object's state from delta-encoded batches.
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/net/Codec.hpp"
#include "platform/net/Protocol.hpp"
#include "platform/net/StateLayout.hpp"

namespace engine::net {

/// One object's new state out of a batch.
struct StateUpdate {
    ViewId viewId = 0;        ///< the object
    double senderTime = 0.0;  ///< the sender's network time stamp, in seconds
    Values values;            ///< the full state, in the object's layout
};

/// Applies state batches against the states of earlier batches.
class StateReceiver {
public:
    /// What became of a batch.
    enum class Result {
        Applied,        ///< decoded; updates were appended
        Stale,          ///< not newer than the newest applied batch; ignored
        EpochMismatch,  ///< a creation or removal it depends on has not arrived yet; ignored
        NoBase,         ///< its base is no longer held; the server is asked for full states
        Malformed,      ///< broken items; ignored
    };

    /// Sets the tick length announced by the server.
    void SetTickMs(std::uint32_t tickMs) { tickMs_ = tickMs; }
    /// Records an object created with a state stream slot (every creation counts for the epoch).
    void OnCreate(ViewId view, std::uint32_t slot, const StateLayout& layout);
    /// Records an object's removal (every removal counts for the epoch).
    void OnDestroy(ViewId view);
    /// Applies a batch; updates are appended in slot order.
    Result Apply(const StateBatchMessage& batch, std::vector<StateUpdate>& updates,
                 std::string* why = nullptr);
    /// The acknowledgement to send, if one is due: the newest applied tick, or 0 after NoBase.
    bool TakeAck(std::uint32_t& tick);
    /// True while an acknowledgement waits to be taken.
    bool AckDue() const { return ackDue_; }
    /// Forgets everything (new connection).
    void Reset();

    /// Worlds kept as possible bases.
    static constexpr std::size_t kKeepWorlds = 64;
    /// Highest stream slot accepted.
    static constexpr std::uint32_t kMaxSlot = 4095;

private:
    struct SlotInfo {
        ViewId view = 0;
        StateLayout layout;
    };
    struct World {
        std::uint32_t tick = 0;
        std::vector<Slots> bySlot;  // empty Slots: no state known
    };
    World* FindWorld(std::uint32_t tick);

    std::uint32_t tickMs_ = kTickMs;
    std::vector<SlotInfo> slots_;
    std::unordered_map<ViewId, std::uint32_t> slotOf_;
    std::deque<World> worlds_;
    std::uint32_t epoch_ = 0;
    std::uint32_t newest_ = 0;
    bool ackDue_ = false;
    std::uint32_t ackTick_ = 0;
};

}  // namespace engine::net
