/*
 * Turns the states offered for each view into per-client batches. A state waits in StateHistory
 * until Commit logs it under a step; StateSender::Build then reads each shown view's log at the
 * current step and at the acknowledged base, and writes the slots that differ. Acknowledge moves
 * that base to a tick Build has recorded. StatePhaseClock gives the tick and phase due next.
 */
#include "platform/net/StateStreams.hpp"

#include <algorithm>

namespace engine::net {

// A second offer before Commit replaces the first. The tick of 0 is a placeholder that Commit
// overwrites.
void StateHistory::Offer(Slots slots, std::int64_t stampMs) {
    pending_ = Change{0, stampMs, std::move(slots)};
}

bool StateHistory::Commit(std::uint32_t step) {
    if (!pending_) return false;
    Change change = std::move(*pending_);
    pending_.reset();
    // An equal state adds no entry, so the older stamp stays; the offer is already consumed here.
    if (!log_.empty() && log_.back().slots == change.slots) return false;
    change.tick = step;
    if (!log_.empty() && log_.back().tick == step) {
        log_.back() = std::move(change);
    } else {
        log_.push_back(std::move(change));
        if (log_.size() > kKeep) log_.pop_front();
    }
    return true;
}

// Searches back from the newest entry: with changes at steps 3 and 7, step 6 finds the one from 3.
// The pointer leads into the log, so a later Commit may overwrite or drop its target.
const StateHistory::Change* StateHistory::At(std::uint32_t step) const {
    for (auto it = log_.rbegin(); it != log_.rend(); ++it)
        if (it->tick <= step) return &*it;
    return nullptr;  // no state yet at that tick, or that part of the history was dropped
}

std::uint32_t StateSender::Add(ViewId view, bool hasStream) {
    ++epoch_;
    if (!hasStream) return 0;
    auto it = slotOf_.find(view);
    if (it != slotOf_.end()) return it->second;
    std::uint32_t slot = 0;
    while (slot < slots_.size() && slots_[slot].view != 0) ++slot;
    if (slot == slots_.size()) slots_.emplace_back();
    // A since of 0 makes Build send the new view in full, even if the slot's former view was
    // acknowledged.
    slots_[slot] = SlotEntry{view, 0};
    slotOf_[view] = slot;
    return slot;
}

void StateSender::Remove(ViewId view) {
    ++epoch_;
    auto it = slotOf_.find(view);
    if (it == slotOf_.end()) return;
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
    if (tick == 0) {
        ackTick_ = 0;
        return true;
    }
    if (tick <= ackTick_) return true;  // late duplicate: harmless
    if (std::find(sentTicks_.begin(), sentTicks_.end(), tick) == sentTicks_.end()) return false;
    ackTick_ = tick;
    return true;
}

bool StateSender::Build(std::uint32_t tick, std::uint32_t step, std::uint32_t stepsPerTick, const Lookup& lookup,
                        StateBatchMessage& out) {
    const bool haveBase = ackTick_ != 0 && ackTick_ < tick && tick - ackTick_ <= kMaxBaseAge &&
                          static_cast<std::uint64_t>(tick - ackTick_) * stepsPerTick < step;
    // With 4 steps per tick, tick 10 at step 41 and acknowledged tick 7, base is 41 - 3 x 4 = 29.
    // The check above keeps the result above 0.
    const std::uint32_t base = haveBase ? step - (tick - ackTick_) * stepsPerTick : 0;
    out.tick = tick;
    out.baseDelta = haveBase ? tick - ackTick_ : 0;
    out.epoch = Epoch();
    out.items.clear();

    const std::int64_t batchTimeMs = static_cast<std::int64_t>(tick) * kTickMs;
    std::int64_t previousSlot = -1;
    for (std::uint32_t slot = 0; slot < slots_.size(); ++slot) {
        SlotEntry& entry = slots_[slot];
        if (entry.view == 0) continue;
        const StateHistory* history = lookup(entry.view);
        if (!history) continue;
        const StateHistory::Change* current = history->At(step);
        if (!current) continue;
        // A base from before the view's first batch can't contain it, so the view goes out in
        // full, as does one whose base state has left the history.
        const StateHistory::Change* previous =
            (haveBase && entry.since != 0 && base >= entry.since) ? history->At(base) : nullptr;
        if (previous && previous->slots == current->slots) continue;

        const StateLayout& layout = history->Layout();
        const bool full = previous == nullptr;
        std::uint32_t mask = full ? 1u : 0u;
        for (std::size_t i = 0; i < layout.SlotCount(); ++i)
            if (full || !(previous->slots[i] == current->slots[i])) mask |= 1u << (i + 1);

        const std::int64_t age = std::clamp<std::int64_t>(batchTimeMs - current->stampMs, 0, 65535);
        // Head: the mask above four bits of slot distance; 15 there means the distance follows.
        const auto distance = static_cast<std::uint32_t>(previousSlot < 0 ? slot : slot - previousSlot);
        const std::uint32_t inHead = distance < kLongSlotDistance ? distance : kLongSlotDistance;
        // Mask bit 0 marks a full state. For a two-slot layout that mask is 7, and at distance 2
        // the head is 7 x 16 + 2 = 114.
        out.items.emplace_back(static_cast<std::int32_t>((mask << 4) | inHead));
        if (inHead == kLongSlotDistance) out.items.emplace_back(static_cast<std::int32_t>(distance));
        out.items.emplace_back(static_cast<std::int32_t>(age));
        for (std::size_t i = 0; i < layout.SlotCount(); ++i) {
            if (!(mask & (1u << (i + 1)))) continue;
            if (layout.IsVectorSlot(i)) {
                const std::int32_t from = full ? 0 : previous->slots[i].AsInt();
                out.items.emplace_back(static_cast<std::int32_t>(current->slots[i].AsInt() - from));
            } else {
                out.items.push_back(current->slots[i]);
            }
        }
        previousSlot = slot;
        if (entry.since == 0) entry.since = step;
    }
    if (out.items.empty()) return false;
    // Ticks without items are not recorded, so Acknowledge refuses them when they are newer than
    // the base.
    sentTicks_.push_back(tick);
    while (sentTicks_.size() > kMaxBaseAge + 16) sentTicks_.pop_front();
    return true;
}

StatePhaseClock::StatePhaseClock(std::uint32_t phases) : phases_(std::clamp<std::uint32_t>(phases, 1, kTickMs)) {}

std::int64_t StatePhaseClock::DueMs(std::uint32_t tick, std::uint32_t phase) const {
    // With 4 phases, phase 3 is due at the tick's nominal time and phase 0 three quarters of
    // kTickMs earlier.
    const std::int64_t early = static_cast<std::int64_t>(phases_ - 1 - phase) * kTickMs / phases_;
    return static_cast<std::int64_t>(tick) * kTickMs - early;
}

std::uint32_t StatePhaseClock::SkipLate(std::int64_t nowMs) {
    if (nowMs - NextDueMs() < kTickMs) return 0;
    // Being 2.5 ticks late skips 2 and leaves half a tick; the phase stays, so the groups keep
    // their order.
    const auto skipped = static_cast<std::uint32_t>((nowMs - NextDueMs()) / kTickMs);
    nextTick_ += skipped;
    return skipped;
}

void StatePhaseClock::Advance() {
    if (++nextPhase_ == phases_) {
        nextPhase_ = 0;
        ++nextTick_;
    }
}

}  // namespace engine::net
