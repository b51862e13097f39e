#pragma once
// Server side of the state streams: each object's recent history by commit step, and for each
// client the delta encoding of a tick's batch against the newest batch that client acknowledged.
// A step is a tick, or a finer point in time when a tick's batches go out in several phases: the
// server then numbers steps tick x phases + phase and each client reads the histories at the step
// of its own phase.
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

/// The recent states of one object as committed at server steps.
class StateHistory {
public:
    /// One committed state.
    struct Change {
        std::uint32_t tick;    ///< step at which it became current
        std::int64_t stampMs;  ///< the sender's time stamp (server clock, clamped)
        Slots slots;           ///< the state's slots
    };

    /// A history for states of this layout.
    explicit StateHistory(StateLayout layout) : layout_(std::move(layout)) {}
    /// The layout every state follows.
    const StateLayout& Layout() const { return layout_; }
    /// Offers the owner's newest state (already checked); it counts from the next Commit.
    void Offer(Slots slots, std::int64_t stampMs);
    /// True when a state was offered since the last Commit.
    bool HasPending() const { return pending_.has_value(); }
    /// Makes the offered state current at step (steps only grow); false when nothing new was
    /// offered or it equals the current state.
    bool Commit(std::uint32_t step);
    /// The state as of step (the newest change at or before it); null when unknown.
    const Change* At(std::uint32_t step) const;
    /// The current state; null before the first.
    const Change* Latest() const { return log_.empty() ? nullptr : &log_.back(); }

    /// One batch item's part that does not depend on the client: the mask of the slots sent
    /// (bit 0: a full state) and the encoded age and slot values.
    struct EncodedDelta {
        std::uint32_t mask = 0;
        std::uint32_t items = 0;  ///< encoded values in bytes
        Packet bytes;
    };
    /// The item part for current (a change of this history) against previous (one too, or null
    /// for a full state) in a batch of batchTimeMs. Encoded once and kept until the next change
    /// is committed, so that every client with the same base gets the same bytes for free.
    const EncodedDelta& Delta(const Change& current, const Change* previous, std::int64_t batchTimeMs) const;

    /// Changes kept; a client whose base is older gets a full state.
    static constexpr std::size_t kKeep = 64;

private:
    StateLayout layout_;
    std::deque<Change> log_;
    std::optional<Change> pending_;

    // Item parts by the steps of their two changes (ticks are unique in the log) and batch time.
    struct CachedDelta {
        std::uint32_t current = 0;
        bool full = false;
        std::uint32_t previous = 0;
        std::int64_t batchTimeMs = 0;
        EncodedDelta delta;
    };
    static constexpr std::size_t kCachedDeltas = 8;
    mutable std::vector<CachedDelta> deltas_;
    mutable std::size_t liveDeltas_ = 0;  // the first ones are valid; 0 after every change
    mutable std::size_t nextDelta_ = 0;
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
    /// Builds this tick's batch from the histories as of the tick; false when there is nothing
    /// to send.
    bool Build(std::uint32_t tick, const Lookup& lookup, StateBatchMessage& out) {
        return Build(tick, tick, 1, lookup, out);
    }
    /// Builds this tick's batch from the histories as of step, where histories count
    /// stepsPerTick steps per tick (so the base tick b is read at step - (tick - b) x stepsPerTick);
    /// a client must always be built at the same phase of its ticks. False when there is nothing
    /// to send.
    bool Build(std::uint32_t tick, std::uint32_t step, std::uint32_t stepsPerTick, const Lookup& lookup,
               StateBatchMessage& out);

    /// The same batch as Build, encoded as EncodeStateBatch would (into out, with items as
    /// scratch space), from the histories' shared item parts. The lookup is asked once per shown
    /// view: its answer must stay valid until the view is removed. False when there is nothing
    /// to send.
    bool BuildEncoded(std::uint32_t tick, std::uint32_t step, std::uint32_t stepsPerTick, const Lookup& lookup,
                      Packet& out, Packet& items);

    /// A base older than this many ticks is not used.
    static constexpr std::uint32_t kMaxBaseAge = 48;

private:
    struct SlotEntry {
        ViewId view = 0;          ///< 0: free
        std::uint32_t since = 0;  ///< first step the view was in a batch; 0: never
        bool resolved = false;    ///< history below is the lookup's answer (BuildEncoded)
        const StateHistory* history = nullptr;
    };
    struct Base {
        bool have = false;
        std::uint32_t step = 0;
    };
    // The base of a batch of tick read at step, and the header fields of out.
    Base BeginBatch(std::uint32_t tick, std::uint32_t step, std::uint32_t stepsPerTick, StateBatchMessage& out) const;
    // Walks the shown views in slot order and calls emit(slot distance, history, current,
    // previous or null) for each item of the batch; the number of items.
    template <class Emit>
    std::size_t Walk(Base base, std::uint32_t step, bool cacheLookups, const Lookup& lookup, Emit&& emit);
    void RecordSent(std::uint32_t tick);
    std::vector<SlotEntry> slots_;
    std::unordered_map<ViewId, std::uint32_t> slotOf_;
    std::uint32_t epoch_ = 0;
    std::uint32_t ackTick_ = 0;
    std::deque<std::uint32_t> sentTicks_;
};

/// When the state batches of each tick go out: clients are split into phase groups, and group g
/// of tick k is due at k x kTickMs - (phases - 1 - g) x kTickMs / phases, so the groups are spread
/// over the tick and every batch leaves by its tick's nominal time (state ages stay positive).
class StatePhaseClock {
public:
    /// A clock with this many phase groups (clamped to 1 ... kTickMs).
    explicit StatePhaseClock(std::uint32_t phases = 1);
    /// Number of phase groups.
    std::uint32_t Phases() const { return phases_; }
    /// Due time of a tick's phase, in server milliseconds.
    std::int64_t DueMs(std::uint32_t tick, std::uint32_t phase) const;
    /// Commit step of a tick's phase: tick x phases + phase (grows with the due time).
    std::uint32_t StepOf(std::uint32_t tick, std::uint32_t phase) const { return tick * phases_ + phase; }
    /// Tick of the next step (1 before the first).
    std::uint32_t NextTick() const { return nextTick_; }
    /// Phase of the next step.
    std::uint32_t NextPhase() const { return nextPhase_; }
    /// Due time of the next step.
    std::int64_t NextDueMs() const { return DueMs(nextTick_, nextPhase_); }
    /// Skips the next phase's ticks that are due a whole tick or more before nowMs (their batches
    /// would be stale); the number of ticks skipped.
    std::uint32_t SkipLate(std::int64_t nowMs);
    /// Moves on to the following step.
    void Advance();

private:
    std::uint32_t phases_ = 1;
    std::uint32_t nextTick_ = 1;
    std::uint32_t nextPhase_ = 0;
};

}  // namespace engine::net
