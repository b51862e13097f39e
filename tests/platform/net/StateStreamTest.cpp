// Delta-encoded state batches: what the server's encoder sends and how the client rebuilds it,
// across losses, reordering, missing creations and reused slots.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "platform/net/Codec.hpp"
#include "platform/net/StateReceiver.hpp"
#include "platform/net/StateStreams.hpp"

namespace engine::net {
namespace {

// Fills the layout "vvsf": the vectors take three slots each, the string and the float one, so a
// fighter has eight slots. Position x is slot 0, and the second vector stays zero so that it never
// shows up in a difference.
Values Fighter(float x, float y, const char* anim = "I", float life = 1.0f) {
    return {Value(Vec3{x, y, 0}), Value(Vec3{}), Value(anim), Value(life)};
}

// One server-side sender and one client-side receiver, with delivery under the test's control.
class Link {
public:
    // The sender picks the slot and the receiver has to be told the same number, because batches
    // name objects by slot and not by view. The parsed layout is dereferenced unchecked, so it
    // must be a valid one.
    void Create(ViewId v, const char* layout = "vvsf") {
        auto parsed = StateLayout::Parse(layout);
        histories_[v] = std::make_unique<StateHistory>(*parsed);
        const std::uint32_t slot = sender_.Add(v, true);
        receiver_.OnCreate(v, slot, *parsed);
    }
    // Both ends have to drop the view together. The sender's slot becomes free here, and the next
    // Create may hand it to another view.
    void Remove(ViewId v) {
        histories_.erase(v);
        sender_.Remove(v);
        receiver_.OnDestroy(v);
    }
    // Without a stamp the state is dated to the coming tick, (tick_ + 1) * kTickMs, so it has age
    // zero in the batch that the next Tick builds. A view that was never created makes at() throw.
    void Offer(ViewId v, const Values& values, std::int64_t stampMs = -1) {
        StateHistory& h = *histories_.at(v);
        h.Offer(h.Layout().ToSlots(values), stampMs < 0 ? (tick_ + 1) * kTickMs : stampMs);
    }
    // Creates v, offers its first state and delivers the next tick's batch; true when the client
    // applied it.
    bool StartStream(ViewId v, const Values& first, std::int64_t stampMs = -1) {
        // The order matters: the object must exist on both ends before its state is offered, and
        // the offer has to precede Tick, which commits it. The result is false both when no batch
        // was built and when the client refused it.
        Create(v);
        Offer(v, first, stampMs);
        const auto batch = Tick();
        return batch && Deliver(*batch) == StateReceiver::Result::Applied;
    }
    // Runs one server tick; the batch it would send, if any.
    std::optional<StateBatchMessage> Tick() {
        // Counting up first makes the first batch tick 1, which leaves 0 free to mean that no
        // batch is acknowledged. With one step per tick, the tick number also serves as the commit
        // step.
        ++tick_;
        CommitAt(tick_);
        return BuildAt(tick_, tick_, 1);
    }
    // Commits what was offered at a step of a phased schedule.
    void CommitAt(std::uint32_t step) {
        // Offered states become readable by a batch only through a commit, and a batch built for
        // an earlier step does not see them.
        for (auto& [v, h] : histories_) h->Commit(step);
    }
    // The batch of tick read at step, for histories with stepsPerTick steps per tick.
    std::optional<StateBatchMessage> BuildAt(std::uint32_t tick, std::uint32_t step, std::uint32_t stepsPerTick) {
        StateBatchMessage batch;
        // Returns null for a view the sender knows but that has no history, as with view 21 in
        // BatchDependingOnAnUnseenCreationWaits. The batch then simply carries nothing for it.
        auto lookup = [this](ViewId v) -> const StateHistory* {
            auto it = histories_.find(v);
            return it == histories_.end() ? nullptr : it->second.get();
        };
        // The server's encoder, on a copy of the sender, must give the same bytes.
        StateSender encoder = sender_;
        Packet encoded, scratch;
        // Building records the tick as sent, so running both builders on sender_ would count it
        // twice. The copy is thrown away and only Build below moves the real sender on.
        const bool sent = encoder.BuildEncoded(tick, step, stepsPerTick, lookup, encoded, scratch);
        // False means there is nothing to tell the client. Both builders must agree on that, not
        // only on the bytes.
        if (!sender_.Build(tick, step, stepsPerTick, lookup, batch)) {
            EXPECT_FALSE(sent);
            return std::nullopt;
        }
        EXPECT_TRUE(sent);
        EXPECT_EQ(encoded, Encode(ServerMessage(batch)));
        return batch;
    }
    // Delivers a batch (through the real encoding) and returns the client's verdict.
    StateReceiver::Result Deliver(const StateBatchMessage& batch, bool sendAck = true) {
        const Packet bytes = Encode(ServerMessage(batch));
        ServerMessage decoded;
        std::string error;
        EXPECT_TRUE(DecodeServerMessage(bytes.data(), bytes.size(), Limits::FromServer(), decoded, error))
            << error;
        // Leaves only this delivery's updates for UpdateOf to find. A pointer obtained from
        // UpdateOf earlier must not be used after this.
        updates.clear();
        const auto r = receiver_.Apply(std::get<StateBatchMessage>(decoded), updates, &why);
        std::uint32_t ack;
        // The acknowledgement can also be 0: after a NoBase verdict that is how the client asks
        // for full states, and it sets the sender's AckTick back to 0. With sendAck false the
        // acknowledgement is not even taken, as if the way back were cut.
        if (sendAck && receiver_.TakeAck(ack)) {
            EXPECT_TRUE(sender_.Acknowledge(ack));
        }
        return r;
    }
    // Null means that the last delivered batch had no entry for v, which is normal for an
    // unchanged object. The pointer refers into updates.
    const StateUpdate* UpdateOf(ViewId v) const {
        for (const StateUpdate& u : updates)
            if (u.viewId == v) return &u;
        return nullptr;
    }
    StateSender& Sender() { return sender_; }
    StateReceiver& Receiver() { return receiver_; }
    std::uint32_t CurrentTick() const { return tick_; }

    std::vector<StateUpdate> updates;
    std::string why;

private:
    // The histories belong to the link and not to the sender, which reaches them through the
    // lookup passed to each build. That is why Remove can erase one at once.
    std::map<ViewId, std::unique_ptr<StateHistory>> histories_;
    StateSender sender_;
    StateReceiver receiver_;
    // The last tick run by Tick, 0 before the first. BuildAt does not move it, so phased tests
    // pass their own ticks and stamps.
    std::uint32_t tick_ = 0;
};

TEST(StateStream, FirstStateIsFullThenOnlyChangedSlotsTravel) {
    Link link;
    link.Create(20);
    link.Offer(20, Fighter(1.0f, 2.0f));
    auto first = link.Tick();
    ASSERT_TRUE(first);
    // A base delta of 0 marks a batch without a base, in which an entry has to carry all its
    // slots.
    EXPECT_EQ(first->baseDelta, 0u);
    ASSERT_EQ(link.Deliver(*first), StateReceiver::Result::Applied);
    ASSERT_NE(link.UpdateOf(20), nullptr);
    EXPECT_EQ(link.UpdateOf(20)->values, Fighter(1.0f, 2.0f));

    link.Offer(20, Fighter(1.25f, 2.0f));
    auto second = link.Tick();
    ASSERT_TRUE(second);
    // The base is named by its distance back from the batch: tick 2 less the acknowledged tick 1.
    EXPECT_EQ(second->baseDelta, 1u);
    // head (mask and slot distance), age, one vector difference
    EXPECT_EQ(second->items.size(), 3u);
    // The low four bits of the head hold the slot distance and the mask sits above them. Mask bit
    // 0 flags a full entry, so value slot n uses bit n + 1; x alone gives 2, and the head is 2 <<
    // 4 = 32.
    EXPECT_EQ(second->items[0].AsInt(), (1 << 1) << 4);  // only the first slot (position x), slot 0
    EXPECT_EQ(second->items[2].AsInt(), 25);             // 0.25 in 1/100 units
    ASSERT_EQ(link.Deliver(*second), StateReceiver::Result::Applied);
    EXPECT_EQ(link.UpdateOf(20)->values, Fighter(1.25f, 2.0f));
}

TEST(StateStream, UnchangedStateSendsNothing) {
    Link link;
    ASSERT_TRUE(link.StartStream(20, Fighter(1, 1)));
    link.Offer(20, Fighter(1, 1));
    // The state equals the acknowledged base, so no entry is left and the whole batch is dropped.
    // The second Tick covers the case without any new offer.
    EXPECT_FALSE(link.Tick().has_value());
    EXPECT_FALSE(link.Tick().has_value());
}

TEST(StateStream, ALostBatchIsRepairedByTheNextOne) {
    Link link;
    ASSERT_TRUE(link.StartStream(20, Fighter(0, 0, "I", 1.0f)));
    link.Offer(20, Fighter(0, 0, "R", 0.5f));
    auto lost = link.Tick();
    ASSERT_TRUE(lost);  // never delivered
    link.Offer(20, Fighter(3, 0, "R", 0.5f));
    auto next = link.Tick();
    ASSERT_TRUE(next);
    // Tick 3 is encoded against tick 1, hence 2. Being measured from tick 1, it repeats the
    // animation and life changes of the lost tick 2 along with the new x, so nothing has to be
    // resent.
    EXPECT_EQ(next->baseDelta, 2u) << "the base is still the last acknowledged batch";
    ASSERT_EQ(link.Deliver(*next), StateReceiver::Result::Applied);
    EXPECT_EQ(link.UpdateOf(20)->values, Fighter(3, 0, "R", 0.5f));
    // The lost batch arriving late is older than what was applied.
    EXPECT_EQ(link.Deliver(*lost), StateReceiver::Result::Stale);
}

TEST(StateStream, WithoutAcknowledgementsEveryBatchStaysDecodable) {
    Link link;
    link.Create(20);
    for (int i = 0; i < 10; ++i) {
        link.Offer(20, Fighter(static_cast<float>(i), 0));
        auto b = link.Tick();
        ASSERT_TRUE(b);
        // No acknowledgement reaches the sender, so it cannot assume that the client holds any
        // base, even though all ten batches arrived.
        ASSERT_EQ(link.Deliver(*b, /*sendAck=*/false), StateReceiver::Result::Applied) << link.why;
        EXPECT_EQ(link.UpdateOf(20)->values, Fighter(static_cast<float>(i), 0));
    }
}

TEST(StateStream, AgeGivesTheSendersTimeStamp) {
    Link link;
    ASSERT_TRUE(link.StartStream(20, Fighter(0, 0), /*stampMs=*/20));  // batch of tick 1 is at 50 ms
    // The client subtracts the age from the batch's time: 50 ms less an age of 30 ms is 20 ms,
    // given in seconds.
    EXPECT_DOUBLE_EQ(link.UpdateOf(20)->senderTime, 0.020);
}

TEST(StateStream, APhaseGroupReadsTheHistoriesAtItsOwnStep) {
    // Four phases per tick; this client is in phase 2, so tick k is read at step 4k + 2.
    constexpr std::uint32_t kPhases = 4, kPhase = 2;
    Link link;
    link.Create(20);
    link.Offer(20, Fighter(1, 0), 40);
    link.CommitAt(kPhases * 1 + 0);
    link.Offer(20, Fighter(2, 0), 45);
    // The commits fall on steps 4 and 7, while this client reads tick 1 at step 6. It therefore
    // sees x = 1, and x = 2 first shows at its step 10 of tick 2.
    link.CommitAt(kPhases * 1 + 3);  // after this client's step of tick 1
    auto first = link.BuildAt(1, kPhases * 1 + kPhase, kPhases);
    ASSERT_TRUE(first);
    ASSERT_EQ(link.Deliver(*first), StateReceiver::Result::Applied);
    EXPECT_EQ(link.UpdateOf(20)->values, Fighter(1, 0)) << "a later phase's state waits for the next tick";

    auto second = link.BuildAt(2, kPhases * 2 + kPhase, kPhases);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->baseDelta, 1u);
    // Encoded against the state as of the client's step of tick 1 (x = 1): x moved by 1.00.
    ASSERT_EQ(second->items.size(), 3u);
    // The base must be read back at step 6, where the client's copy was made. Measured from the
    // newest state at the time of tick 1, x = 2, the difference would be zero and the client would
    // stay at x = 1.
    EXPECT_EQ(second->items[2].AsInt(), 100);
    ASSERT_EQ(link.Deliver(*second), StateReceiver::Result::Applied);
    EXPECT_EQ(link.UpdateOf(20)->values, Fighter(2, 0));
    EXPECT_DOUBLE_EQ(link.UpdateOf(20)->senderTime, 0.045);
    EXPECT_FALSE(link.BuildAt(3, kPhases * 3 + kPhase, kPhases).has_value()) << "nothing new since tick 2";
}

TEST(StatePhaseClock, SpreadsATicksGroupsBeforeItsNominalTime) {
    struct Case {
        std::uint32_t phases;
        std::vector<std::int64_t> dueOfTick2;  // every phase of tick 2, in order
    };
    // The groups are spread by 50 / phases ms and the last one falls on the nominal time. With
    // four phases the gap is 12.5 ms, so tick 2 runs at 62.5, 75, 87.5 and 100 ms, with the halves
    // rounded up.
    const std::vector<Case> cases = {
        {1, {100}},
        {4, {63, 75, 88, 100}},
        {5, {60, 70, 80, 90, 100}},
        {0, {100}},  // clamped to one group
    };
    for (const Case& c : cases) {
        StatePhaseClock clock(c.phases);
        ASSERT_EQ(clock.Phases(), c.dueOfTick2.size()) << c.phases;
        for (std::uint32_t g = 0; g < clock.Phases(); ++g) {
            EXPECT_EQ(clock.DueMs(2, g), c.dueOfTick2[g]) << c.phases << " phases, group " << g;
            EXPECT_LE(clock.DueMs(2, g), 2 * static_cast<std::int64_t>(kTickMs)) << "never after the nominal time";
        }
        // Steps run in time order and their numbers only grow.
        std::int64_t lastDue = 0;
        std::uint32_t lastStep = 0;
        // Runs three whole ticks from tick 1, phase 0, so the clock must end at tick 4, phase 0.
        // The strict comparisons also demand that the first due time and step lie above zero.
        for (int n = 0; n < 3 * static_cast<int>(clock.Phases()); ++n) {
            EXPECT_GT(clock.NextDueMs(), lastDue);
            EXPECT_GT(clock.StepOf(clock.NextTick(), clock.NextPhase()), lastStep);
            lastDue = clock.NextDueMs();
            lastStep = clock.StepOf(clock.NextTick(), clock.NextPhase());
            clock.Advance();
        }
        EXPECT_EQ(clock.NextTick(), 4u);
        EXPECT_EQ(clock.NextPhase(), 0u);
    }
}

TEST(StatePhaseClock, ALateServerSkipsStaleTicksOfAPhase) {
    StatePhaseClock clock(5);
    EXPECT_EQ(clock.SkipLate(30), 0u) << "not late";
    EXPECT_EQ(clock.SkipLate(clock.NextDueMs() + 49), 0u) << "less than a tick late: still sent";
    // Tick 1 phase 0 is due at 10 ms; at 175 ms ticks 1 to 3 of that phase are stale.
    EXPECT_EQ(clock.SkipLate(175), 3u);
    EXPECT_EQ(clock.NextTick(), 4u);
    EXPECT_EQ(clock.NextPhase(), 0u);
    EXPECT_LT(175 - clock.NextDueMs(), static_cast<std::int64_t>(kTickMs));
}

TEST(StateStream, BatchDependingOnAnUnseenCreationWaits) {
    Link link;
    ASSERT_TRUE(link.StartStream(20, Fighter(0, 0)));
    // The server shows another object; its creation has not reached the client yet.
    const auto layout = StateLayout::Parse("vvsf");
    // Adding to the sender alone moves its epoch ahead of the receiver's. View 21 has no history,
    // so the refusal comes from the epoch and not from an entry for an unknown slot.
    const std::uint32_t slot = link.Sender().Add(21, true);
    link.Offer(20, Fighter(1, 0));
    auto early = link.Tick();
    ASSERT_TRUE(early);
    EXPECT_EQ(link.Deliver(*early), StateReceiver::Result::EpochMismatch);
    // Must pass the slot the sender chose above; with the creation known, the epochs agree again.
    link.Receiver().OnCreate(21, slot, *layout);
    link.Offer(20, Fighter(2, 0));
    auto later = link.Tick();
    ASSERT_EQ(link.Deliver(*later), StateReceiver::Result::Applied);
    EXPECT_EQ(link.UpdateOf(20)->values, Fighter(2, 0));
}

TEST(StateStream, LostBaseMakesTheServerSendFullStates) {
    Link link;
    ASSERT_TRUE(link.StartStream(20, Fighter(5, 5)));
    // Tick 100 with a base delta of 50 refers to tick 50, which the client never received. The
    // items themselves are well formed: x of slot 0, age 0, a difference of 1.
    StateBatchMessage orphan{100, 50, link.Sender().Epoch(), {Value(2 << 4), Value(0), Value(1)}};
    EXPECT_EQ(link.Deliver(orphan), StateReceiver::Result::NoBase);
    EXPECT_EQ(link.Sender().AckTick(), 0u) << "the client asked for full states";
    link.Offer(20, Fighter(6, 5));
    auto full = link.Tick();
    ASSERT_TRUE(full);
    EXPECT_EQ(full->baseDelta, 0u);
    // This batch is only tick 2, yet it is not stale, which shows that the refused tick 100 did
    // not count as applied.
    ASSERT_EQ(link.Deliver(*full), StateReceiver::Result::Applied);
    EXPECT_EQ(link.UpdateOf(20)->values, Fighter(6, 5));
}

TEST(StateStream, AReusedSlotStartsFromAFullState) {
    Link link;
    ASSERT_TRUE(link.StartStream(20, Fighter(7, 7, "E", 0.3f)));
    link.Remove(20);
    // The client has acknowledged tick 1, where slot 0 still held view 20. If view 30 were sent as
    // a difference from that base, it would be built on the old fighter's values, so the slot's
    // new owner needs a full entry.
    link.Create(30);  // takes the freed slot 0
    EXPECT_EQ(link.Sender().SlotOf(30), 0u);
    link.Offer(30, Fighter(1, 1, "I", 1.0f));
    auto b = link.Tick();
    ASSERT_TRUE(b);
    ASSERT_EQ(link.Deliver(*b), StateReceiver::Result::Applied);
    ASSERT_NE(link.UpdateOf(30), nullptr);
    EXPECT_EQ(link.UpdateOf(30)->values, Fighter(1, 1, "I", 1.0f));
}

TEST(StateStream, AcknowledgingATickNeverSentIsRefused) {
    Link link;
    link.Create(20);
    link.Offer(20, Fighter(0, 0));
    ASSERT_TRUE(link.Tick());
    // The sender checks against the ticks it has built, not against delivery: tick 1 is accepted
    // although the batch was never delivered. Accepting 77 would make it encode against a base
    // that does not exist.
    EXPECT_FALSE(link.Sender().Acknowledge(77));
    EXPECT_TRUE(link.Sender().Acknowledge(1));
    EXPECT_EQ(link.Sender().AckTick(), 1u);
}

// One row of the table below. The items are the raw batch contents, and why is a part of the
// message the receiver must give, so that a row cannot pass by being refused for another reason.
struct BadBatch {
    const char* name;
    Values items;
    // Whether the batch names tick 1, which the test has applied, as its base. Difference entries
    // are refused early without one.
    bool withBase;
    const char* why;
};

// GoogleTest finds this by argument lookup and prints the row's name instead of the raw bytes of
// the struct.
void PrintTo(const BadBatch& c, std::ostream* os) {
    *os << c.name;
}

class ReceiverRefuses : public ::testing::TestWithParam<BadBatch> {};

TEST_P(ReceiverRefuses, MalformedItems) {
    const BadBatch& c = GetParam();
    Link link;
    link.Create(20, "vf");  // slots: x, y, z, float
    link.Offer(20, {Value(Vec3{1, 1, 1}), Value(1.0f)});
    ASSERT_EQ(link.Deliver(*link.Tick()), StateReceiver::Result::Applied);
    // Tick 10 is newer than the applied tick 1, so it is not refused as stale, and a delta of 9
    // leads back to exactly that tick. The epoch is the current one, which leaves the items as the
    // only thing to refuse.
    StateBatchMessage b{10, c.withBase ? 9u : 0u, link.Sender().Epoch(), c.items};
    EXPECT_EQ(link.Deliver(b), StateReceiver::Result::Malformed);
    EXPECT_NE(link.why.find(c.why), std::string::npos) << link.why;
}

// Slot 0 is the only one in use and has four value slots, so mask bits 1 to 4 are valid and 1 << 5
// goes beyond them. 0b11111 is a complete full entry, and 0b11 is one with only x. A distance of
// 15 announces that the real distance follows as its own item. Distances count from the previous
// entry, so a second entry with distance 0 names the same slot again; that row needs a base, or
// its first entry would already be refused.
INSTANTIATE_TEST_SUITE_P(
    Table, ReceiverRefuses,
    ::testing::Values(
        BadBatch{"Truncated", {Value(32)}, false, "truncated"},
        BadBatch{"HeadNotInt", {Value("a"), Value(0)}, false, "entry head"},
        BadBatch{"HeadNegative", {Value(-32), Value(0)}, false, "entry head"},
        BadBatch{"AgeNotInt", {Value(32), Value(1.0f), Value(1)}, false, "age"},
        BadBatch{"LongDistanceNotInt", {Value((2 << 4) | 15), Value("x"), Value(0)}, false, "slot distance"},
        BadBatch{"UnknownSlot", {Value((2 << 4) | 4), Value(0), Value(1)}, false, "unknown slot"},
        BadBatch{"MaskBeyondLayout", {Value((1 << 5) << 4), Value(0), Value(1)}, false, "lacks"},
        BadBatch{"FullEntryMissingSlots", {Value(0b11 << 4), Value(0), Value(1)}, false, "full entry lacks"},
        BadBatch{"WrongKind",
                 {Value(0b11111 << 4), Value(0), Value(1), Value(1), Value(1), Value(2)},
                 false,
                 "wrong kind"},
        BadBatch{"DeltaWithoutBase", {Value(0b10 << 4), Value(0), Value(1)}, false, "without a base"},
        BadBatch{"ValuesMissing", {Value(0b11111 << 4), Value(0), Value(1)}, false, "values missing"},
        BadBatch{"NegativeAge", {Value(0b10 << 4), Value(-1), Value(1)}, false, "bad entry header"},
        BadBatch{"SecondEntryOnTheSameSlot",
                 {Value(0b10 << 4), Value(0), Value(1), Value(0b10 << 4), Value(0), Value(1)},
                 true,
                 "bad entry header"}),
    [](const ::testing::TestParamInfo<BadBatch>& info) { return info.param.name; });

TEST(StateStream, FarApartSlotsUseTheLongDistanceForm) {
    Link link;
    for (ViewId v = 100; v < 120; ++v) {
        link.Create(v, "f");
        link.Offer(v, {Value(0.0f)});
    }
    ASSERT_EQ(link.Deliver(*link.Tick()), StateReceiver::Result::Applied);
    link.Offer(100, {Value(1.0f)});  // slot 0
    // The twenty views took slots 0 to 19 in order of creation. Four bits cannot hold a distance
    // of 17, so the head carries 15 and the distance becomes an extra item before the age.
    link.Offer(117, {Value(2.0f)});  // slot 17: 17 further on
    auto b = link.Tick();
    ASSERT_TRUE(b);
    // [head slot 0, age, value, head with distance 15, distance 17, age, value]
    ASSERT_EQ(b->items.size(), 7u);
    EXPECT_EQ(b->items[3].AsInt() & 0xF, 15);
    EXPECT_EQ(b->items[4].AsInt(), 17);
    ASSERT_EQ(link.Deliver(*b), StateReceiver::Result::Applied) << link.why;
    ASSERT_NE(link.UpdateOf(117), nullptr);
    EXPECT_EQ(link.UpdateOf(117)->values, Values{Value(2.0f)});
    // The other eighteen objects are unchanged and must not produce updates.
    EXPECT_EQ(link.updates.size(), 2u);
}

TEST(StateStream, ElevenMovingFightersFitTheDownstreamBudget) {
    // 12 kbit/s at 20 batches per second leaves 75 bytes per batch for the other 11 fighters; the
    // encoding is meant to leave room for the remote calls of a match besides.
    Link link;
    for (ViewId v = 20; v < 31; ++v) link.Create(v);
    std::size_t steadyBytes = 0;
    for (int t = 0; t < 40; ++t) {
        // Both x and y change for all eleven fighters on each tick, by about 23 and 10 units of
        // 1/100, so no entry can be left out of the batch.
        for (ViewId v = 20; v < 31; ++v)
            link.Offer(v, Fighter(0.23f * t + v, 5.0f - 0.1f * t, t % 10 < 5 ? "R" : "J2", 1.0f));
        auto b = link.Tick();
        ASSERT_TRUE(b);
        const std::size_t bytes = Encode(ServerMessage(*b)).size();
        ASSERT_EQ(link.Deliver(*b), StateReceiver::Result::Applied);
        // The animation switches when t is a multiple of 5, and those ticks carry the string as
        // well. The first ten are left out as the start, which includes the full states. The limit
        // of 56 bytes comes to about five per fighter and leaves 19 of the 75.
        if (t >= 10 && t % 5 != 0)
            steadyBytes = std::max(steadyBytes, bytes);  // ticks without animation changes
    }
    EXPECT_LE(steadyBytes, 56u);
}

TEST(StateStream, ARoomsClientsShareEncodedItemsAndEachGetsItsOwnBatch) {
    // Ten clients of a room in five phase groups, each with its own acknowledgements and losses,
    // over the same histories: what the server encodes from the shared item parts must be each
    // client's own batch, byte for byte, and decode to the true states.
    constexpr int kClients = 10;
    constexpr std::uint32_t kPhases = 5;
    std::map<ViewId, std::unique_ptr<StateHistory>> histories;
    // Two senders per client get the same calls in the same order: fast encodes to bytes directly,
    // reference builds the message that is encoded afterwards. Any call made on only one of them
    // would make their slots, epochs or bases drift apart.
    std::vector<StateSender> fast(kClients), reference(kClients);
    std::vector<StateReceiver> receivers(kClients);
    const auto layout = *StateLayout::Parse("vvsf");
    auto show = [&](int c, ViewId v) {
        const std::uint32_t slot = fast[c].Add(v, true);
        EXPECT_EQ(reference[c].Add(v, true), slot);
        receivers[c].OnCreate(v, slot, layout);
    };
    auto hide = [&](int c, ViewId v) {
        fast[c].Remove(v);
        reference[c].Remove(v);
        receivers[c].OnDestroy(v);
    };
    for (int c = 0; c < kClients; ++c) histories[100 + c] = std::make_unique<StateHistory>(layout);
    for (int c = 0; c < kClients; ++c)
        for (int o = 0; o < kClients; ++o) show(c, 100 + o);

    std::uint32_t seed = 7;
    // A generator with a fixed seed, so a failing run can be repeated exactly. The shift discards
    // the low bits, which repeat after short periods in such a generator. Adding or removing a
    // call changes all later draws.
    auto random = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    // The latest state offered for each view. It can be compared with what a client decodes
    // because offers are committed in the same step, before the batches are built.
    std::map<ViewId, Values> truth;
    int checkedItems = 0;
    for (std::uint32_t tick = 1; tick <= 120; ++tick) {
        for (std::uint32_t phase = 0; phase < kPhases; ++phase) {
            // Steps are numbered without gaps across ticks, so a client's previous read lies
            // exactly kPhases steps back.
            const std::uint32_t step = tick * kPhases + phase;
            for (auto& [v, h] : histories) {
                if (v == 101) {  // one paces back and forth: its state is often its base's again
                    // A client whose base is tick 1 meets x = 1 again at tick 3, a state equal to
                    // its base although it changed in between.
                    truth[v] = Fighter(tick % 2 ? 1.0f : 2.0f, 0);
                    h->Offer(layout.ToSlots(truth[v]), step * 10);
                    continue;
                }
                if (random(3) == 0) continue;  // some fighters stand still
                // Positions are multiples of 0.5, which quantising to 1/100 units keeps exact, so
                // the decoded values can be compared for equality.
                truth[v] = Fighter(0.5f * random(40), 1.0f * random(3), random(4) == 0 ? "J2" : "R",
                                   0.1f * random(11));
                // Stamps lie up to 29 ms before the step's time, so entries have varying ages. The
                // first step is 5, which gives at least 50 - 29 = 21, so the unsigned subtraction
                // cannot wrap.
                h->Offer(layout.ToSlots(truth[v]), step * 10 - random(30));
            }
            for (auto& [v, h] : histories) h->Commit(step);
            if (tick == 60 && phase == 0) {  // one fighter leaves and another takes its place
                // The old view has to be hidden before the new one is shown, so that its slot is
                // free to be reused while clients still hold bases containing 103. View 110 is
                // created after this step's commit and has no state before the next step.
                for (int c = 0; c < kClients; ++c) hide(c, 103);
                histories.erase(103);
                histories[110] = std::make_unique<StateHistory>(layout);
                for (int c = 0; c < kClients; ++c) show(c, 110);
            }
            // Two clients belong to each phase, c and c + 5.
            for (int c = static_cast<int>(phase); c < kClients; c += kPhases) {
                const PlayerId me = 100 + c;
                // A client's own fighter was added to its sender like the others, but its history
                // is withheld here, so its own state is never sent to it.
                auto lookup = [&histories, me](ViewId v) -> const StateHistory* {
                    auto it = histories.find(v);
                    return it == histories.end() || v == me ? nullptr : it->second.get();
                };
                Packet bytes, scratch;
                StateBatchMessage batch;
                const bool sent = fast[c].BuildEncoded(tick, step, kPhases, lookup, bytes, scratch);
                // Both builders must run before the continue below, since a build is part of a
                // sender's record of sent ticks.
                ASSERT_EQ(reference[c].Build(tick, step, kPhases, lookup, batch), sent);
                if (!sent) continue;
                ASSERT_EQ(bytes, Encode(ServerMessage(batch))) << "client " << c << " tick " << tick;
                checkedItems += static_cast<int>(batch.items.size());
                // The senders have recorded this batch as sent but get no acknowledgement for it,
                // so the next one reaches back to an older base, which differs from client to
                // client.
                if (random(6) == 0) continue;  // lost on the way
                ServerMessage decoded;
                std::string error;
                ASSERT_TRUE(DecodeServerMessage(bytes.data(), bytes.size(), Limits::FromServer(), decoded, error));
                std::vector<StateUpdate> updates;
                ASSERT_EQ(receivers[c].Apply(std::get<StateBatchMessage>(decoded), updates),
                          StateReceiver::Result::Applied);
                std::uint32_t ack;
                // The acknowledgement is taken before the draw, so a lost one is gone for good and
                // the base stays old until a later one gets through.
                if (receivers[c].TakeAck(ack) && random(4) != 0) {  // some acknowledgements are lost too
                    ASSERT_TRUE(fast[c].Acknowledge(ack));
                    ASSERT_TRUE(reference[c].Acknowledge(ack));
                }
                for (const StateUpdate& u : updates) EXPECT_EQ(u.values, truth.at(u.viewId));
            }
        }
    }
    // Guards against passing on empty batches: 120 ticks for ten clients allow at most 1200
    // batches, so this asks for more than eight items per batch on average.
    EXPECT_GT(checkedItems, 10000);
}

TEST(StateLayout, QuantisesVectorsAndChecksKinds) {
    const auto layout = StateLayout::Parse("vsf");
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->SlotCount(), 5u);
    // Check returns an empty text for a match and a message otherwise. The rows below fail on a
    // missing value, an integer in place of the string, and a string of 17 characters.
    EXPECT_EQ(layout->Check({Value(Vec3{}), Value("I"), Value(1.0f)}, 8), "");
    EXPECT_NE(layout->Check({Value(Vec3{}), Value("I")}, 8), "");
    EXPECT_NE(layout->Check({Value(Vec3{}), Value(1), Value(1.0f)}, 8), "");
    EXPECT_NE(layout->Check({Value(Vec3{}), Value("too long a string"), Value(1.0f)}, 8), "");
    // Going to slots and back shows the rounding: 1.234 becomes 123 units and returns as 1.23, and
    // -0.006 goes to the nearest unit, -1, where cutting off would give 0.
    const Values back =
        layout->FromSlots(layout->ToSlots({Value(Vec3{1.234f, -0.006f, 9e9f}), Value("I"), Value(0.5f)}));
    const Vec3 v = back[0].AsVec3();
    EXPECT_FLOAT_EQ(v.x, 1.23f);
    EXPECT_NEAR(v.y, -0.01f, 1e-6);
    EXPECT_FLOAT_EQ(v.z, kVecQuantumLimit / kVecScale);  // clamped
    // An unknown letter makes the whole layout invalid, even after a valid one.
    EXPECT_FALSE(StateLayout::Parse("vq"));
    EXPECT_FALSE(StateLayout::Parse(std::string(9, 'v')));  // 27 slots
}

}  // namespace
}  // namespace engine::net
