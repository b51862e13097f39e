// Phase groups and state steps of the server host: every logged-in client belongs to one phase
// group, each tick runs one step per group, and a step commits the newest offered states and
// sends the group's batches in chunks, so that the socket is serviced between them.
#include <algorithm>
#include <limits>

#include "platform/net/ServerHost.hpp"
#include "platform/net/ServerHostImpl.hpp"

namespace engine::net {
namespace {
// Slow clients and overdue logins are looked for once in this many ticks.
constexpr std::uint32_t kSlowCheckTicks = 20;

std::size_t ListSize(ENetList* list) {
    std::size_t n = 0;
    for (ENetListIterator it = enet_list_begin(list); it != enet_list_end(list); it = enet_list_next(it)) ++n;
    return n;
}
}  // namespace

// Sets up the clock and empty phase groups for a host that starts.
void ServerHost::Impl::StartSteps() {
    clock = StatePhaseClock(options.statePhases);
    groups.assign(clock.Phases(), {});
    stepOpen = false;
    stepTick = stepPhase = stepNumber = 0;
    nextCheckMs = kSlowCheckTicks * kTickMs;
    offered.clear();
}

// Forgets the groups and any half-sent step of a host that stops (the clock stays as it was).
void ServerHost::Impl::StopSteps() {
    groups.clear();
    stepQueue.clear();
    stepOpen = false;
    offered.clear();
}

// Puts a newly accepted client into the phase group of its id.
void ServerHost::Impl::JoinGroup(Peer& peer) {
    peer.phase = peer.id % clock.Phases();
    groups[peer.phase].push_back(&peer);
}

// Takes a logged-in client out of its phase group.
void ServerHost::Impl::LeaveGroup(Peer& peer) {
    auto& group = groups[peer.phase];
    group.erase(std::remove(group.begin(), group.end(), &peer), group.end());
}

// Starts the next step: commits the offered states and lines up the step's phase group.
void ServerHost::Impl::BeginStep() {
    clock.SkipLate(Now());
    stepTick = clock.NextTick();
    stepPhase = clock.NextPhase();
    stepNumber = clock.StepOf(stepTick, stepPhase);
    clock.Advance();
    for (ViewId v : offered) {
        auto it = objects.find(v);
        if (it != objects.end() && it->second.history) it->second.history->Commit(stepNumber);
    }
    offered.clear();
    stepQueue.clear();
    for (const Peer* p : groups[stepPhase]) stepQueue.push_back(p->id);
    stepPos = 0;
    stepOpen = true;
}

// Sends the next chunk of the open step's batches; closes the step after its last client.
void ServerHost::Impl::SendChunk() {
    const std::size_t end = std::min(stepQueue.size(), stepPos + std::max<std::size_t>(1, options.batchChunk));
    for (; stepPos < end; ++stepPos) {
        Peer* peer = Find(stepQueue[stepPos]);
        if (peer && peer->loggedIn && !peer->closing) SendBatch(*peer);
    }
    if (stepPos < stepQueue.size()) return;
    stepOpen = false;
}

// Moves the clock past phase groups without members: there is nothing to send there, so an idle
// server need not wake for them. False when no group has a member.
bool ServerHost::Impl::SkipEmptyPhases() {
    for (std::uint32_t n = 0; n < clock.Phases(); ++n) {
        if (!groups[clock.NextPhase()].empty()) return true;
        clock.Advance();
    }
    return false;
}

bool ServerHost::Impl::AnyGroupMember() const {
    for (const auto& g : groups)
        if (!g.empty()) return true;
    return false;
}

void ServerHost::Impl::SendBatch(Peer& peer) {
    const PlayerId me = peer.id;
    auto lookup = [this, me](ViewId v) -> const StateHistory* {
        auto it = objects.find(v);
        if (it == objects.end() || it->second.owner == me) return nullptr;
        return it->second.history.get();
    };
    // The lookup's answer for a shown view holds while it is shown: an object is hidden from
    // every observer before it is destroyed, and a closing client gets no more batches.
    if (!peer.sender.BuildEncoded(stepTick, stepNumber, clock.Phases(), lookup, batchBytes, batchItems)) return;
    SendBytes(peer, batchBytes, kStateChannel, false);
    ++counters.batchesOut;
    counters.batchBytesOut += batchBytes.size();
}

// Finds clients that never logged in in time (closed) and clients that do not take what they
// are sent (reported).
void ServerHost::Impl::CheckSlowAndLate() {
    const std::int64_t now = Now();
    std::vector<PlayerId> lateLogins;
    for (auto& [id, peer] : peers) {
        if (peer->closing || !peer->enet) continue;
        if (!peer->loginRequested && now - peer->connectedMs > options.loginTimeoutMs) {
            lateLogins.push_back(id);
            continue;
        }
        if (!peer->loggedIn) continue;
        const std::size_t queued =
            ListSize(&peer->enet->outgoingCommands) + ListSize(&peer->enet->sentReliableCommands);
        if (queued > options.maxQueuedCommands)
            Dropped(*peer, DropKind::SlowConsumer, std::to_string(queued) + " commands waiting");
    }
    for (PlayerId id : lateLogins) {
        Peer* peer = Find(id);
        MarkClosing(*peer);
        enet_peer_disconnect(peer->enet, static_cast<std::uint32_t>(DisconnectCode::LoginTimeout));
    }
}

void ServerHost::Step(std::vector<ServerEvent>& out) {
    Impl& d = *impl_;
    if (!d.host) return;
    d.out = &out;
    const std::int64_t now = d.Now();
    if (now >= d.nextCheckMs) {
        d.nextCheckMs = now + kSlowCheckTicks * kTickMs;
        if (!d.peers.empty()) d.CheckSlowAndLate();
    }
    if (!d.stepOpen && d.SkipEmptyPhases() && now >= d.clock.NextDueMs()) d.BeginStep();
    if (d.stepOpen) {
        d.SendChunk();
        if (!d.stepOpen) d.SkipEmptyPhases();
    }
    enet_host_flush(d.host);
    d.out = nullptr;
}

std::int64_t ServerHost::NextStepDueMs() const {
    const Impl& d = *impl_;
    // With nobody in any phase group only the check for overdue logins and slow clients is due,
    // and only while there are connections.
    std::int64_t due = d.stepOpen ? d.clock.DueMs(d.stepTick, d.stepPhase)
                       : d.AnyGroupMember() ? d.clock.NextDueMs()
                                            : std::numeric_limits<std::int64_t>::max();
    if (!d.peers.empty()) due = std::min(due, d.nextCheckMs);
    return due;
}

void ServerHost::Tick(std::vector<ServerEvent>& out) {
    Impl& d = *impl_;
    if (!d.host) return;
    d.out = &out;
    if (!d.stepOpen) d.BeginStep();
    for (;;) {
        while (d.stepOpen) d.SendChunk();
        if (d.stepPhase + 1 == d.clock.Phases()) break;
        d.BeginStep();
    }
    enet_host_flush(d.host);
    d.out = nullptr;
}

std::int64_t ServerHost::NextTickDueMs() const {
    const Impl& d = *impl_;
    const std::uint32_t tick = d.stepOpen ? d.stepTick : d.clock.NextTick();
    return d.clock.DueMs(tick, d.clock.Phases() - 1);
}

std::uint32_t ServerHost::CurrentTick() const {
    return impl_->stepTick;
}

std::uint32_t ServerHost::PhaseOf(PlayerId player) const {
    const Impl::Peer* peer = impl_->Find(player);
    return peer ? peer->phase : 0;
}

}  // namespace engine::net
