#pragma once
// Server side of the state streams: each object's recent history by tick, and for each client
// the delta encoding of a tick's batch against the newest batch that client acknowledged.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/net/Codec.hpp"
#include "platform/net/Protocol.hpp"
#include "platform/net/StateLayout.hpp"

namespace engine::net {

/// The recent states of one object as committed at server ticks.
class StateHistory {
public:
    /// One committed state.
    struct Change {
        std::uint32_t tick;    ///< tick at which it became current
        std::int64_t stampMs;  ///< the sender's time stamp (server clock, clamped)
        Slots slots;           ///< the state's slots
    };

    /// A history for states of this layout.
    explicit StateHistory(StateLayout layout) : layout_(std::move(layout)) {}
    /// The layout every state follows.
    const StateLayout& Layout() const { return layout_; }
    /// Offers the owner's newest state (already checked); it counts from the next Commit.
    void Offer(Slots slots, std::int64_t stampMs);
    /// Makes the offered state current at tick; false when nothing new was offered or it equals
    /// the current state.
    bool Commit(std::uint32_t tick);
    /// The state as of tick (the newest change at or before it); null when unknown.
    const Change* At(std::uint32_t tick) const;
    /// The current state; null before the first.
    const Change* Latest() const { return log_.empty() ? nullptr : &log_.back(); }

    /// Changes kept; a client whose base is older gets a full state.
    static constexpr std::size_t kKeep = 32;

private:
    StateLayout layout_;
    std::deque<Change> log_;
    std::optional<Change> pending_;
};

/// What one client has been sent of the state streams.
class StateSender {
public:
    /// Finds the history of a view for this client; null when the client gets no state for it
    /// (no stream, or the client owns it).
    using Lookup = std::function<const StateHistory*(ViewId)>;

    /// Counts a view newly shown to the client (one epoch step); a view with a state stream
    /// gets the lowest free stream slot, which is returned (0 for one without).
    std::uint32_t Add(ViewId view, bool hasStream);
    /// Counts a view's removal from the client (one epoch step) and frees its slot if it had one.
    void Remove(ViewId view);
    /// The stream slot of a view, if shown.
    std::optional<std::uint32_t> SlotOf(ViewId view) const;
    /// Creations and removals counted so far, mod 65536.
    std::uint32_t Epoch() const { return epoch_ & 0xFFFFu; }
    /// Records the client's acknowledgement of a batch (0: it lost its base); false when the
    /// tick is not a recent batch sent to this client.
    bool Acknowledge(std::uint32_t tick);
    /// The acknowledged base tick (0: none).
    std::uint32_t AckTick() const { return ackTick_; }
    /// Builds this tick's batch; false when there is nothing to send.
    bool Build(std::uint32_t tick, const Lookup& lookup, StateBatchMessage& out);

    /// A base older than this many ticks is not used.
    static constexpr std::uint32_t kMaxBaseAge = 48;

private:
    struct SlotEntry {
        ViewId view = 0;          ///< 0: free
        std::uint32_t since = 0;  ///< first tick the view was in a batch; 0: never
    };
    std::vector<SlotEntry> slots_;
    std::unordered_map<ViewId, std::uint32_t> slotOf_;
    std::uint32_t epoch_ = 0;
    std::uint32_t ackTick_ = 0;
    std::deque<std::uint32_t> sentTicks_;
};

}  // namespace engine::net
