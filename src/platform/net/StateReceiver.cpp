/*
 * Rebuilds full object states on the client from batches that carry only changes. OnCreate and
 * OnDestroy keep the slot table and the epoch in step with the server. Apply copies the world of
 * an earlier tick, patches it entry by entry, and keeps the result as a possible base for later
 * batches. TakeAck then yields the tick to report, or 0 when the base was no longer held.
 */
#include "platform/net/StateReceiver.hpp"

namespace engine::net {
namespace {
bool Refuse(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}
}  // namespace

void StateReceiver::OnCreate(ViewId view, std::uint32_t slot, const StateLayout& layout) {
    // Counted before the early return, so objects without a stream also move the epoch that Apply
    // compares.
    ++epoch_;
    if (layout.Empty() || slot > kMaxSlot) return;
    if (auto old = slotOf_.find(view); old != slotOf_.end()) slots_[old->second] = SlotInfo{};
    if (slot >= slots_.size()) slots_.resize(slot + 1);
    // The slot may still belong to another view, whose mapping must go before the new one takes
    // over.
    if (slots_[slot].view != 0) slotOf_.erase(slots_[slot].view);
    slots_[slot] = SlotInfo{view, layout};
    slotOf_[view] = slot;
    // Clears the former occupant's states from every kept world, so a delta for the new object
    // fails until a full entry has arrived.
    for (World& w : worlds_)
        if (slot < w.bySlot.size()) w.bySlot[slot].clear();
}

void StateReceiver::OnDestroy(ViewId view) {
    ++epoch_;
    auto it = slotOf_.find(view);
    if (it == slotOf_.end()) return;
    const std::uint32_t slot = it->second;
    slots_[slot] = SlotInfo{};
    slotOf_.erase(it);
    for (World& w : worlds_)
        if (slot < w.bySlot.size()) w.bySlot[slot].clear();
}

StateReceiver::World* StateReceiver::FindWorld(std::uint32_t tick) {
    for (World& w : worlds_)
        if (w.tick == tick) return &w;
    return nullptr;
}

// Works on a copy and appends updates only once all items have parsed, so a malformed batch
// changes neither the kept worlds nor the caller's list.
StateReceiver::Result StateReceiver::Apply(const StateBatchMessage& batch, std::vector<StateUpdate>& updates,
                                           std::string* why) {
    if (batch.tick == 0 || batch.tick <= newest_) return Result::Stale;
    // Only the low 16 bits of the epoch are compared.
    if (batch.epoch != (epoch_ & 0xFFFFu)) return Result::EpochMismatch;

    World next;
    next.tick = batch.tick;
    // A zero baseDelta means no base: every state starts empty, so only full entries are accepted.
    if (batch.baseDelta != 0) {
        if (batch.baseDelta >= batch.tick) {
            Refuse(why, "base before the first tick");
            return Result::Malformed;
        }
        const World* base = FindWorld(batch.tick - batch.baseDelta);
        if (!base) {
            // Tick 0 is never applied, which leaves it free to ask for full states.
            ackDue_ = true;
            ackTick_ = 0;
            Refuse(why, "base tick no longer held");
            return Result::NoBase;
        }
        next.bySlot = base->bySlot;
    }
    // The base may predate newer slots; growing the copy keeps the indexing by slot below in
    // range.
    if (next.bySlot.size() < slots_.size()) next.bySlot.resize(slots_.size());

    struct Touched {
        std::uint32_t slot;
        std::int32_t age;
    };
    std::vector<Touched> touched;
    const Values& items = batch.items;
    std::size_t i = 0;
    std::int64_t slot = -1;
    auto fail = [&](std::string text) {
        Refuse(why, std::move(text));
        return Result::Malformed;
    };
    while (i < items.size()) {
        if (items.size() - i < 2) return fail("truncated entry");
        if (!items[i].Is(ValueType::Int) || items[i].AsInt() < 0)
            return fail("entry head is not a positive int");
        // The low four bits hold the slot distance, the next bit marks a full entry, and the rest
        // name the slots sent. Head 49 gives distance 1 and mask 3: a full entry for a one-slot
        // layout.
        const auto head = static_cast<std::uint32_t>(items[i++].AsInt());
        const std::uint32_t mask = head >> 4;
        std::int64_t distance = head & 0xFu;
        if (distance == kLongSlotDistance) {
            if (!items[i].Is(ValueType::Int)) return fail("slot distance is not an int");
            distance = items[i++].AsInt();
            if (i >= items.size()) return fail("truncated entry");
        }
        if (!items[i].Is(ValueType::Int)) return fail("entry age is not an int");
        const std::int32_t age = items[i++].AsInt();
        // Only the first entry may have distance 0, to reach slot 0; later ones must advance, so
        // no slot occurs twice.
        if (distance < (slot < 0 ? 0 : 1) || age < 0) return fail("bad entry header");
        slot = slot < 0 ? distance : slot + distance;
        if (slot >= static_cast<std::int64_t>(slots_.size()) || slots_[slot].view == 0)
            return fail("entry for unknown slot " + std::to_string(slot));
        const StateLayout& layout = slots_[slot].layout;
        const std::size_t n = layout.SlotCount();
        const bool full = (mask & 1u) != 0;
        const std::uint32_t bits = mask >> 1;
        if (n < 32 && (bits >> n) != 0) return fail("mask names slots the layout lacks");
        if (full && bits != (n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1)) return fail("full entry lacks slots");
        Slots& state = next.bySlot[slot];
        if (!full && state.size() != n) return fail("delta entry without a base state");
        if (full) state.assign(n, Value());
        for (std::size_t k = 0; k < n; ++k) {
            if (!(bits & (1u << k))) continue;
            if (i >= items.size()) return fail("entry values missing");
            const Value& v = items[i++];
            if (!v.Is(layout.SlotType(k))) return fail("slot value of the wrong kind");
            if (layout.IsVectorSlot(k)) {
                // Added in 64 bits so the sum cannot overflow before the range check. A full entry
                // starts from 0, so its values are absolute.
                const std::int64_t sum = (full ? 0 : static_cast<std::int64_t>(state[k].AsInt())) + v.AsInt();
                if (sum < -kVecQuantumLimit || sum > kVecQuantumLimit)
                    return fail("vector component out of range");
                state[k] = Value(static_cast<std::int32_t>(sum));
            } else {
                state[k] = v;
            }
        }
        touched.push_back({static_cast<std::uint32_t>(slot), age});
    }

    // With 50 ms ticks, tick 100 and age 20 give 5.0 - 0.02 = 4.98 seconds.
    const double batchTime = static_cast<double>(batch.tick) * tickMs_ / 1000.0;
    for (const Touched& t : touched) {
        const SlotInfo& info = slots_[t.slot];
        updates.push_back(
            StateUpdate{info.view, batchTime - t.age / 1000.0, info.layout.FromSlots(next.bySlot[t.slot])});
    }
    newest_ = batch.tick;
    worlds_.push_back(std::move(next));
    while (worlds_.size() > kKeepWorlds) worlds_.pop_front();
    // A later batch overwrites an acknowledgement not yet taken, so only the latest is sent.
    ackDue_ = true;
    ackTick_ = newest_;
    return Result::Applied;
}

bool StateReceiver::TakeAck(std::uint32_t& tick) {
    if (!ackDue_) return false;
    ackDue_ = false;
    tick = ackTick_;
    return true;
}

// Also puts the tick length back to kTickMs, so an announced length must be set again afterwards.
void StateReceiver::Reset() {
    *this = StateReceiver();
}

}  // namespace engine::net
