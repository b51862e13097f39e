#pragma once
// A protocol-level bot: it logs in, joins its room, enters the arena, respawns, streams a moving
// fighter's state at 20 Hz and sends the fighter's actions, and dies and respawns now and then,
// without simulating an arena. Not thread-safe: one thread steps it; LightShared is shared.
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "customisation/CustomRecord.hpp"

#include "TestClient.hpp"
#include "bots/BotOptions.hpp"
#include "bots/BotReport.hpp"

namespace arena::bots {

/// Send times of a fighter's probe calls ("UpdateScore" with a rotating badge), by badge.
using ProbeTimes = std::array<std::atomic<double>, 64>;

/// What the bots of one run share across threads: room ids and the relay probes.
class LightShared {
public:
    /// Room id not known yet / creation failed.
    static constexpr int kUnknown = -1, kFailed = -2;

    /// Places for `rooms` rooms.
    explicit LightShared(int rooms);
    /// The server's id of room `index` (or kUnknown, kFailed).
    int RoomId(int index) const { return roomIds_[static_cast<std::size_t>(index)].load(); }
    /// Publishes room `index`'s id (or kFailed).
    void SetRoomId(int index, int id) { roomIds_[static_cast<std::size_t>(index)].store(id); }
    /// Makes a fighter's probe times findable by its view.
    void RegisterFighter(engine::net::ViewId view, const ProbeTimes* times);
    /// Send time (ms on the steady clock) of a fighter's probe with that badge; 0 when unknown.
    double ProbeSentAt(engine::net::ViewId view, int badge) const;

    /// What customised bots may wear (read once when the bots run with --custom).
    custom::CatalogueBounds customBounds;

private:
    std::vector<std::atomic<int>> roomIds_;
    mutable std::shared_mutex mutex_;
    std::unordered_map<engine::net::ViewId, const ProbeTimes*> probes_;
};

/// Milliseconds on the steady clock (shared by every bot of the process).
double SteadyMs();

/// One protocol-level bot.
class LightBot {
public:
    /// Where the bot stands.
    enum class Phase { Idle, Connecting, Lobby, Joining, Entering, Spawning, Alive, Dead, Leaving, Done, Failed };

    /// Bot `index` of room `room`; the room's leader creates it.
    LightBot(int index, int room, bool leader, const BotOptions& options, LightShared& shared, std::uint64_t seed);

    /// Starts connecting; byte rates and relay delays are measured from measureFromMs on.
    void Start(double nowMs, double measureFromMs = 0.0);
    /// Services the connection and acts; call often (every few ms).
    void Step(double nowMs);
    /// Leaves the room and closes the session (polite; finished once Done).
    void Stop(double nowMs);
    /// True once the bot has stopped for good (Done or Failed).
    bool Finished() const { return phase_ == Phase::Done || phase_ == Phase::Failed; }
    /// Where it stands.
    Phase CurrentPhase() const { return phase_; }
    /// Its counters so far (traffic read from the connection).
    BotTally Tally() const;
    /// Its room's index.
    int Room() const { return room_; }
    /// True once it entered its room's arena.
    bool EnteredArena() const { return enteredArena_; }

private:
    void Fail(const std::string& why);
    void Enter(Phase p, double nowMs, double timeoutMs = 15000.0);
    void HandleCalls(double nowMs);
    void CountStates();
    void Act(double nowMs);
    void Move(double nowMs);
    void SendFighterState();
    void RequestFighter(double nowMs);
    bool Send(engine::net::ViewId view, const char* method, const engine::net::Values& args = {});
    int PickKiller();
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }

    int index_;
    int room_;
    bool leader_;
    const BotOptions& options_;
    LightShared& shared_;
    std::mt19937_64 rng_;
    std::unique_ptr<server::testclient::TestClient> client_;
    Phase phase_ = Phase::Idle;
    double phaseDeadline_ = 0;
    bool enteredArena_ = false;
    bool loggedIn_ = false;
    bool stopping_ = false;
    double stopDeadline_ = 0;

    engine::net::ViewId fighter_ = 0;
    std::string myName_;
    double spawnedAt_ = 0;
    double lastMoveMs_ = 0;
    double nextMoveMs_ = 0;
    double nextHitMs_ = 0;
    double nextActionMs_ = 0;
    double nextProbeMs_ = 0;
    double respawnAt_ = 0;
    bool deathSent_ = false;
    bool selfDeath_ = false;
    int badge_ = 0;
    int form_ = 2;
    // The fighter's toy motion: walks, stands, jumps and takes hits, without an arena.
    float x_ = 0, y_ = 0, vx_ = 0, vy_ = 0, life_ = 1;
    const char* anim_ = "I";
    ProbeTimes probeTimes_{};

    std::map<engine::net::ViewId, int> seen_;  // states counted so far, by replica
    BotTally tally_;
    double measureFromMs_ = 0;
    bool measuring_ = false;
    engine::net::ClientStats atMeasureStart_{};
};

}  // namespace arena::bots
