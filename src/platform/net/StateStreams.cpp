/*
 * Keeps a short log of each object's states and builds, for each client, batches holding only what
 * differs from a state that client has acknowledged. An offered state waits until a commit logs it
 * under a step number, so a step's commits must come before its batches. A batch compares the
 * state at its own step with the state at the base step, and an accepted acknowledgement moves
 * that base forward. Encoded differences are cached per object, so clients with the same base
 * share the work. The phase clock decides when each step is due.
 */
#include "platform/net/StateStreams.hpp"

#include <algorithm>

namespace engine::net {

// Only the newest offer survives until the next commit; an earlier pending one is overwritten.
void StateHistory::Offer(Slots slots, std::int64_t stampMs) {
    pending_ = Change{0, stampMs, std::move(slots)};
}

bool StateHistory::Commit(std::uint32_t step) {
    if (!pending_) return false;
    Change change = std::move(*pending_);
    pending_.reset();
    // An unchanged state adds no entry, and the logged one keeps its older time stamp.
    if (!log_.empty() && log_.back().slots == change.slots) return false;
    // Cached deltas are found by step number, so without this a replaced change would be served
    // with the old bytes.
    liveDeltas_ = 0;  // the log changes: a replaced last change keeps its step
    nextDelta_ = 0;
    change.tick = step;
    if (!log_.empty() && log_.back().tick == step) {
        log_.back() = std::move(change);
    } else {
        log_.push_back(std::move(change));
        if (log_.size() > kKeep) log_.pop_front();
    }
    return true;
}

// Finds the newest change at or before the step. With changes logged at steps 3 and 8, step 7
// gives the first, step 8 the second and step 2 null. The pointer leads into the log, so it must
// not be kept across a commit.
const StateHistory::Change* StateHistory::At(std::uint32_t step) const {
    for (auto it = log_.rbegin(); it != log_.rend(); ++it)
        if (it->tick <= step) return &*it;
    return nullptr;  // no state yet at that tick, or that part of the history was dropped
}

// The epoch rises on each call, with or without a stream, as the receiver counts creations too.
// The result 0 is also a real slot number, so it means a slot only when hasStream is true.
std::uint32_t StateSender::Add(ViewId view, bool hasStream) {
    ++epoch_;
    if (!hasStream) return 0;
    auto it = slotOf_.find(view);
    if (it != slotOf_.end()) return it->second;
    std::uint32_t slot = 0;
    while (slot < slots_.size() && slots_[slot].view != 0) ++slot;
    // The lowest free slot is reused first, which keeps slot numbers and the distances between
    // them small.
    if (slot == slots_.size()) slots_.emplace_back();
    slots_[slot] = SlotEntry{view, 0};
    slotOf_[view] = slot;
    return slot;
}

void StateSender::Remove(ViewId view) {
    ++epoch_;
    auto it = slotOf_.find(view);
    if (it == slotOf_.end()) return;
    // Clears the cached history pointer along with the view. Other slots keep their numbers:
    // removing the middle of three leaves a hole, and removing the last then trims both.
    slots_[it->second] = SlotEntry{};
    slotOf_.erase(it);
    while (!slots_.empty() && slots_.back().view == 0) slots_.pop_back();
}

std::optional<std::uint32_t> StateSender::SlotOf(ViewId view) const {
    auto it = slotOf_.find(view);
    if (it == slotOf_.end()) return std::nullopt;
    return it->second;
}

bool StateSender::Acknowledge(std::uint32_t tick) {
    // Zero means the client lost its base, so the next batches carry full states until a sent tick
    // is acknowledged.
    if (tick == 0) {
        ackTick_ = 0;
        return true;
    }
    if (tick <= ackTick_) return true;  // late duplicate: harmless
    // Only a tick still on the list of sent batches may become a base; an unknown one is reported
    // as false and changes nothing.
    if (std::find(sentTicks_.begin(), sentTicks_.end(), tick) == sentTicks_.end()) return false;
    ackTick_ = tick;
    return true;
}

StateSender::Base StateSender::BeginBatch(std::uint32_t tick, std::uint32_t step, std::uint32_t stepsPerTick,
                                          StateBatchMessage& out) const {
    // The base must be older than this tick, recent enough, and lie at a step above zero. The
    // product is taken in 64 bits so that it cannot wrap before the comparison.
    const bool haveBase = ackTick_ != 0 && ackTick_ < tick && tick - ackTick_ <= kMaxBaseAge &&
                          static_cast<std::uint64_t>(tick - ackTick_) * stepsPerTick < step;
    out.tick = tick;
    out.baseDelta = haveBase ? tick - ackTick_ : 0;
    out.epoch = Epoch();
    // Goes back whole ticks, so the base falls in the same phase. With 4 steps per tick, tick 12,
    // step 50 and acknowledged tick 9, the base step is 50 - 3 * 4 = 38.
    return Base{haveBase, haveBase ? step - (tick - ackTick_) * stepsPerTick : 0};
}

template <class Emit>
std::size_t StateSender::Walk(Base base, std::uint32_t step, bool cacheLookups, const Lookup& lookup, Emit&& emit) {
    std::size_t emitted = 0;
    std::int64_t previousSlot = -1;
    for (std::uint32_t slot = 0; slot < slots_.size(); ++slot) {
        SlotEntry& entry = slots_[slot];
        if (entry.view == 0) continue;
        const StateHistory* history;
        if (cacheLookups) {
            // A null answer is cached too. The pointer is kept until Remove clears the entry, so
            // the history must live as long as the view is shown.
            if (!entry.resolved) {
                entry.history = lookup(entry.view);
                entry.resolved = true;
            }
            history = entry.history;
        } else {
            history = lookup(entry.view);
        }
        if (!history) continue;
        const StateHistory::Change* current = history->At(step);
        if (!current) continue;
        // A difference is allowed only if the base is no older than the object's first sending to
        // this client. First sent at step 40, it goes out in full against base 36 and as a
        // difference against base 40. A base state already dropped from the log also gives a full
        // state.
        const StateHistory::Change* previous =
            (base.have && entry.since != 0 && base.step >= entry.since) ? history->At(base.step) : nullptr;
        // Comparing contents as well catches a state that changed and then changed back since the
        // base.
        if (previous && (previous == current || previous->slots == current->slots)) continue;
        // Counts from the last emitted slot, not the last one visited: sending slots 2, 5 and 6
        // gives distances 2, 3 and 1.
        const auto distance = static_cast<std::uint32_t>(previousSlot < 0 ? slot : slot - previousSlot);
        emit(distance, *history, *current, previous);
        ++emitted;
        previousSlot = slot;
        if (entry.since == 0) entry.since = step;
    }
    return emitted;
}

void StateSender::RecordSent(std::uint32_t tick) {
    // Remembers somewhat more ticks than the oldest permitted base, so that late acknowledgements
    // are still recognised.
    sentTicks_.push_back(tick);
    while (sentTicks_.size() > kMaxBaseAge + 16) sentTicks_.pop_front();
}

bool StateSender::Build(std::uint32_t tick, std::uint32_t step, std::uint32_t stepsPerTick, const Lookup& lookup,
                        StateBatchMessage& out) {
    const Base base = BeginBatch(tick, step, stepsPerTick, out);
    out.items.clear();
    const std::int64_t batchTimeMs = static_cast<std::int64_t>(tick) * kTickMs;
    auto emit = [&](std::uint32_t distance, const StateHistory& history, const StateHistory::Change& current,
                    const StateHistory::Change* previous) {
        const StateLayout& layout = history.Layout();
        const bool full = previous == nullptr;
        // Bit 0 marks a full state and bit i + 1 stands for slot i. Changes in slots 0 and 2 give
        // mask 10, and with distance 3 the head is 10 * 16 + 3 = 163.
        std::uint32_t mask = full ? 1u : 0u;
        for (std::size_t i = 0; i < layout.SlotCount(); ++i)
            if (full || !(previous->slots[i] == current.slots[i])) mask |= 1u << (i + 1);

        const std::int64_t age = std::clamp<std::int64_t>(batchTimeMs - current.stampMs, 0, 65535);
        // Head: the mask above four bits of slot distance; 15 there means the distance follows.
        const std::uint32_t inHead = distance < kLongSlotDistance ? distance : kLongSlotDistance;
        out.items.emplace_back(static_cast<std::int32_t>((mask << 4) | inHead));
        if (inHead == kLongSlotDistance) out.items.emplace_back(static_cast<std::int32_t>(distance));
        out.items.emplace_back(static_cast<std::int32_t>(age));
        for (std::size_t i = 0; i < layout.SlotCount(); ++i) {
            if (!(mask & (1u << (i + 1)))) continue;
            if (layout.IsVectorSlot(i)) {
                // A vector component going from 100 to 103 is sent as 3; in a full state the
                // difference is taken from 0, which sends the value itself.
                const std::int32_t from = full ? 0 : previous->slots[i].AsInt();
                out.items.emplace_back(static_cast<std::int32_t>(current.slots[i].AsInt() - from));
            } else {
                out.items.push_back(current.slots[i]);
            }
        }
    };
    if (Walk(base, step, false, lookup, emit) == 0) return false;
    RecordSent(tick);
    return true;
}

bool StateSender::BuildEncoded(std::uint32_t tick, std::uint32_t step, std::uint32_t stepsPerTick,
                               const Lookup& lookup, Packet& out, Packet& items) {
    StateBatchMessage head;
    const Base base = BeginBatch(tick, step, stepsPerTick, head);
    // Items are encoded into their own buffer first because the batch header needs their count,
    // known only after the walk.
    items.clear();
    std::uint32_t count = 0;
    const std::int64_t batchTimeMs = static_cast<std::int64_t>(tick) * kTickMs;
    auto emit = [&](std::uint32_t distance, const StateHistory& history, const StateHistory::Change& current,
                    const StateHistory::Change* previous) {
        // The slot distance stays outside the cached delta because it depends on what else this
        // client is sent.
        const StateHistory::EncodedDelta& delta = history.Delta(current, previous, batchTimeMs);
        const std::uint32_t inHead = distance < kLongSlotDistance ? distance : kLongSlotDistance;
        AppendInt32(items, static_cast<std::int32_t>((delta.mask << 4) | inHead));
        ++count;
        if (inHead == kLongSlotDistance) {
            AppendInt32(items, static_cast<std::int32_t>(distance));
            ++count;
        }
        items.insert(items.end(), delta.bytes.begin(), delta.bytes.end());
        count += delta.items;
    };
    if (Walk(base, step, true, lookup, emit) == 0) return false;
    EncodeStateBatch(head.tick, head.baseDelta, head.epoch, count, items, out);
    RecordSent(tick);
    return true;
}

// The returned reference is good only until the next call or commit, which may reuse the entry;
// BuildEncoded copies the bytes at once.
const StateHistory::EncodedDelta& StateHistory::Delta(const Change& current, const Change* previous,
                                                      std::int64_t batchTimeMs) const {
    const bool full = previous == nullptr;
    const std::uint32_t previousTick = full ? 0 : previous->tick;
    for (std::size_t n = 0; n < liveDeltas_; ++n) {
        const CachedDelta& c = deltas_[n];
        if (c.current == current.tick && c.full == full && c.previous == previousTick && c.batchTimeMs == batchTimeMs)
            return c.delta;
    }
    std::size_t at;
    if (liveDeltas_ < kCachedDeltas) {
        at = liveDeltas_++;
        if (deltas_.size() < liveDeltas_) deltas_.emplace_back();
    } else {
        // When the cache is full, entries are overwritten in turn, starting with the oldest.
        at = nextDelta_;
        nextDelta_ = (nextDelta_ + 1) % kCachedDeltas;
    }
    CachedDelta& c = deltas_[at];
    c.current = current.tick;
    c.full = full;
    c.previous = previousTick;
    c.batchTimeMs = batchTimeMs;
    EncodedDelta& d = c.delta;
    d.mask = full ? 1u : 0u;
    for (std::size_t i = 0; i < layout_.SlotCount(); ++i)
        if (full || !(previous->slots[i] == current.slots[i])) d.mask |= 1u << (i + 1);
    d.bytes.clear();
    AppendInt32(d.bytes, static_cast<std::int32_t>(std::clamp<std::int64_t>(batchTimeMs - current.stampMs, 0, 65535)));
    // The age counts as the first item; each slot set in the mask adds one more.
    d.items = 1;
    for (std::size_t i = 0; i < layout_.SlotCount(); ++i) {
        if (!(d.mask & (1u << (i + 1)))) continue;
        if (layout_.IsVectorSlot(i)) {
            const std::int32_t from = full ? 0 : previous->slots[i].AsInt();
            AppendInt32(d.bytes, static_cast<std::int32_t>(current.slots[i].AsInt() - from));
        } else {
            AppendValue(d.bytes, current.slots[i]);
        }
        ++d.items;
    }
    return d;
}

StatePhaseClock::StatePhaseClock(std::uint32_t phases) : phases_(std::clamp<std::uint32_t>(phases, 1, kTickMs)) {}

// The last phase falls exactly on the tick's time and the others come before it: with 4 phases,
// phase 0 is due three quarters of a tick earlier.
std::int64_t StatePhaseClock::DueMs(std::uint32_t tick, std::uint32_t phase) const {
    const std::int64_t early = static_cast<std::int64_t>(phases_ - 1 - phase) * kTickMs / phases_;
    return static_cast<std::int64_t>(tick) * kTickMs - early;
}

// Skips whole ticks only and keeps the phase. A step 2.5 ticks late skips 2 and is then half a
// tick late; less than one tick late skips nothing.
std::uint32_t StatePhaseClock::SkipLate(std::int64_t nowMs) {
    if (nowMs - NextDueMs() < kTickMs) return 0;
    const auto skipped = static_cast<std::uint32_t>((nowMs - NextDueMs()) / kTickMs);
    nextTick_ += skipped;
    return skipped;
}

// After the last phase comes phase 0 of the next tick: with 4 phases, tick 7 phase 3 leads to tick
// 8 phase 0.
void StatePhaseClock::Advance() {
    if (++nextPhase_ == phases_) {
        nextPhase_ = 0;
        ++nextTick_;
    }
}

}  // namespace engine::net
