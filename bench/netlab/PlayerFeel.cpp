// bench_player_feel: what a player sees of the other fighters over a real-world link. A game
// server runs in this process; a room of protocol clients joins it through the network lab's
// relay. Each client owns a fighter that runs back and forth at full running speed on a known
// path, casts and ends techniques and takes hits; every client shows every other fighter as a
// replica moved by the game's own catch-up movement, and compares it with the owner's true
// position at the same moment.
//
//   bench_player_feel [--conditions 0/0/0,120/15/2] [--players 6] [--seconds 12]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "EventLog.hpp"
#include "GameServer.hpp"
#include "TestClient.hpp"
#include "TicketVerifier.hpp"
#include "fighter/CatchUp.hpp"
#include "netlab/LinkRelay.hpp"
#include "protocol/GameWire.hpp"

namespace {
using arena::netlab::LinkConditions;
using arena::server::testclient::TestClient;
using engine::Vector2;
using engine::net::Value;
using engine::net::Vec3;
using engine::net::ViewId;

// In 1.5 s this covers 9 units, so the path runs between x = -4.5 and x = 4.5.
constexpr double kRunSpeed = 6.0;         // a fighter's running speed (units per second)
constexpr double kPathPeriodMs = 4000.0;  // run right 1.5 s, stand 0.5 s, run left 1.5 s, stand 0.5 s
// A cast must last less than the gap between casts; otherwise each one would be cut short by the
// next.
constexpr double kCastEveryMs = 1500.0, kCastLastsMs = 500.0, kHitEveryMs = 1000.0;
// Used twice in the stall test: how long a replica must have stood still, and, with the grace time
// added, how long its owner must have been running.
constexpr double kStallMs = 150.0;
// Size of each player's table of send times. The longest run the options allow, 660 s with
// warm-up, needs about 440 entries at one cast per 1.5 s.
constexpr int kMaxCasts = 4096;
// After the measured time the clients play on until everything sent has arrived; a run still
// short of it this long after is over (what is still missing then counts as lost).
constexpr double kDrainLimitMs = 30000.0;

const char* kHelp = R"(Usage: bench_player_feel [options]

Plays a room of protocol clients through the network lab's relay against an in-process game
server and prints, per link condition, what a player sees of the others:

  error p50/p95/max   distance between a replica and its owner's true position at the same
                      moment, while the owner runs at full speed (units); "all" adds standing
  stalls              a replica standing still for over 150 ms while its owner runs (counted
                      from one-way delay + 100 ms after the owner starts running)
  cast ms             from a technique cast to its arrival on another client (p50/p95)
  hit ms              from a fighter's life change to its display on another client (p50/p95)
  stuck / lost        casts whose end never arrived / casts that never arrived
  disc                clients disconnected
  up/down             payload kbit/s per client

  --conditions LIST   rtt/jitter/loss[/reorder] in ms, ms, %, % separated by commas
                      (default 0/0/0,60/15/0,120/15/0,120/15/2,120/15/5,250/15/0,250/15/2,250/15/5)
  --players N         clients in the room (default 6)
  --seconds S         measured seconds per condition (default 12)
  --warmup S          seconds before measuring (default 2)
  --max-speed V       the replicas' catch-up speed (default: the fighter template's)
  --arrival D         the replicas' arrival distance (default: the fighter template's)
  --check             exit with 1 when a client fails to join or is disconnected, or a cast
                      or its end goes missing (the test suite runs one lossy link so)
  --help              this text
)";

// The clients are threads of one process and share this clock, so a send time from one can be
// subtracted from an arrival time on another without any correction.
double SteadyMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The owner's true path: position and whether it runs, at `ms` since the start.
struct PathPoint {
    Vector2 position;
    bool running;
};
// A pure function of player and time, so any client can work out another fighter's true position
// without a message. The 700 ms shift per player keeps the fighters out of step. Player 1 at 300
// ms is 1.0 s into the period, so x = -4.5 + 6 * 1.0 = 1.5, running.
PathPoint Truth(int player, double ms) {
    // The clients start shortly before t0, when ms is negative, and fmod keeps the sign of its
    // argument. The added period keeps the result in range.
    const double s = std::fmod(ms + player * 700.0 + kPathPeriodMs, kPathPeriodMs) / 1000.0;
    const double half = kRunSpeed * 1.5 / 2.0;
    if (s < 1.5) return {{static_cast<float>(-half + kRunSpeed * s), 0.0f}, true};
    if (s < 2.0) return {{static_cast<float>(half), 0.0f}, false};
    if (s < 3.5) return {{static_cast<float>(half - kRunSpeed * (s - 2.0)), 0.0f}, true};
    return {{static_cast<float>(-half), 0.0f}, false};
}
// Milliseconds the owner has been running at `ms` (0 when standing).
double RunningFor(int player, double ms) {
    // Must use the same shift and phases as Truth, or stalls would be judged against the wrong
    // part of the path. Player 0 at 2200 ms is in the run to the left, which began at 2000, so the
    // result is 200.
    const double s = std::fmod(ms + player * 700.0 + kPathPeriodMs, kPathPeriodMs);
    if (s < 1500.0) return s;
    if (s >= 2000.0 && s < 3500.0) return s - 2000.0;
    return 0.0;
}

struct Knobs {
    std::vector<LinkConditions> conditions;
    int players = 6;
    double seconds = 12.0, warmup = 2.0;
    float maxSpeed = 0.0f, arrival = 0.0f;  // 0: the template's
    bool check = false;                      // fail on a lost client or cast
};

// A replica on one client, moved exactly as the game's NetworkSync moves it.
struct Replica {
    // Stays -1 until the network id in the replica's creation data matches a player; until then
    // the replica is neither moved nor measured.
    int owner = -1;
    // The state count at the last look; a different count means that a new state has arrived.
    int seen = 0;
    bool first = true;
    // Besides the position, these are the working values that Aim and Glide carry from one frame
    // to the next, so they must live as long as the replica.
    Vector2 position{}, target{}, offset{}, targetDir{}, velocity{};
    float targetDistance = 0, speed = 0;
    // Negative means no state yet, so the first life value received is not taken for a hit.
    float life = -1;
    double lastMovedMs = 0;
    bool stalled = false;
    // castsSeen also serves as the index of the next cast in the owner's table of send times;
    // castsOpen counts casts whose end has not arrived.
    int castsSeen = 0, castsOpen = 0;
};

// The per-player slots are indexed by player number. Each is written by that player's own client
// and read by the others while they run, hence the atomics. The plain times at the top are written
// before `go` is set and only read afterwards.
struct Shared {
    double t0 = 0;            // start of the paths (steady ms)
    double measureFrom = 0, measureTo = 0;
    std::vector<std::atomic<std::uint32_t>> netIds;
    std::vector<std::atomic<double>> lifeChangedAt;
    std::vector<std::vector<std::atomic<double>>> castSentAt;
    std::vector<std::atomic<int>> castsSent;
    // roomId is -1 while player 0 is still creating the room and -2 when that failed, so the
    // others can stop waiting at once. ready counts failed clients too.
    std::atomic<int> roomId{-1}, ready{0}, failed{0};
    // The end of a run: clients that sent their last cast and its end (no more will come), and
    // clients that have also seen every other fighter's casts and ends. A client that is gone
    // counts in both.
    std::atomic<int> sentAll{0}, settled{0};
    std::atomic<bool> go{false};  // set once every client is in (the times above are then final)
    // Atomics can be neither copied nor moved, so these vectors get their size here and cannot
    // grow later. The inner tables are assigned as whole vectors, which hands over their storage
    // without touching the elements.
    explicit Shared(int n) : netIds(n), lifeChangedAt(n), castSentAt(n), castsSent(n) {
        for (auto& c : castSentAt) c = std::vector<std::atomic<double>>(kMaxCasts);
    }
    // Gives -1 for an id no client has published; the frame loop then asks again on the next
    // frame.
    int PlayerOf(std::uint32_t netId) const {
        for (std::size_t i = 0; i < netIds.size(); ++i)
            if (netIds[i].load() == netId) return static_cast<int>(i);
        return -1;
    }
};

// Each client thread fills its own instance and they are merged after the threads have been
// joined, so no lock is needed.
struct Samples {
    std::vector<double> errRun, errAll, cast, hit;
    int stalls = 0, stuck = 0, missing = 0, disconnects = 0, setupFailures = 0;
    double upKbit = 0, downKbit = 0, batchKbit = 0, callKbit = 0, objectKbit = 0;
    void Add(const Samples& o) {
        errRun.insert(errRun.end(), o.errRun.begin(), o.errRun.end());
        errAll.insert(errAll.end(), o.errAll.begin(), o.errAll.end());
        cast.insert(cast.end(), o.cast.begin(), o.cast.end());
        hit.insert(hit.end(), o.hit.begin(), o.hit.end());
        stalls += o.stalls;
        stuck += o.stuck;
        missing += o.missing;
        disconnects += o.disconnects;
        setupFailures += o.setupFailures;
        // The rates are summed here; RunCondition divides them by the number of players for the
        // table.
        upKbit += o.upKbit;
        downKbit += o.downKbit;
        batchKbit += o.batchKbit;
        callKbit += o.callKbit;
        objectKbit += o.objectKbit;
    }
};

// What the download is made of, per link condition, printed after the table.
std::vector<std::string> downParts;

// Sorts the caller's samples in place. Of 200 samples, 95 picks index 190; 100 would give index
// 200 and is held to 199, the maximum. Without samples the result is NaN, which shows in the table
// as such.
double Pct(std::vector<double>& v, double p) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p / 100.0 * static_cast<double>(v.size())));
    return v[i];
}

// One client: joins, then plays and watches until the end of the measurement.
void RunClient(int me, const Knobs& k, const LinkConditions& link, std::uint16_t port, Shared& sh, Samples& out) {
    engine::net::ClientOptions co;
    co.connectTimeoutMs = 15000;
    co.peerTimeoutMs = 10000;
    // Drops the network client's own messages, which would otherwise mix with the results.
    co.log = [](std::string_view) {};
    TestClient c("player " + std::to_string(me), co);
    // Time allowed for each setup step, growing with the link: a 250 ms round trip gives 10000 +
    // 250 * 20 = 15000 ms.
    const int slowMs = 10000 + static_cast<int>(link.rttMs) * 20;
    // A failed client also counts as ready, so RunCondition does not sit out its whole setup
    // limit. failed is raised first: whoever sees the full ready count also sees how many clients
    // to leave out of later waits.
    auto fail = [&](const char* what) {
        std::fprintf(stderr, "bench_player_feel: player %d: %s\n", me, what);
        ++out.setupFailures;
        sh.failed.fetch_add(1);
        sh.ready.fetch_add(1);
    };
    if (!c.Login("127.0.0.1", port, {}, slowMs)) return fail("could not log in");
    if (me == 0) {
        arena::server::testclient::RoomRequest r;
        r.name = "feel";
        r.players = k.players;
        const auto j = c.CreateRoom(r, slowMs);
        if (!j.ok) {
            sh.roomId = -2;
            return fail("could not create the room");
        }
        // The room id is cut out of the record's text; 5 is the length of the searched key with
        // its quotes and colon.
        const auto rec = j.roomRecord;
        const auto at = rec.find("\"ID\":");
        sh.roomId = at == std::string::npos ? -2 : std::atoi(rec.c_str() + at + 5);
    } else {
        // Waits by pumping rather than sleeping, so that the connection is still served meanwhile.
        const double until = SteadyMs() + slowMs;
        while (sh.roomId.load() == -1 && SteadyMs() < until) c.PumpFor(10);
        // A negative id means either that creation failed or that the wait ran out.
        if (sh.roomId.load() < 0 || !c.JoinRoom(sh.roomId.load(), "", slowMs).ok) return fail("could not join");
    }
    if (!c.EnterArena(slowMs)) return fail("could not enter the arena");
    const ViewId fighter = c.Respawn(0, slowMs);
    if (fighter == 0) return fail("no fighter");
    // Published before this client reports ready, so that the others can match its fighter to a
    // player once play starts.
    sh.netIds[me] = c.Id();
    sh.ready.fetch_add(1);
    while (!sh.go.load()) c.PumpFor(5);
    // Drops calls left from the setup. No cast can be among them: `go` is set about 200 ms before
    // t0, and the first cast is due 300 ms after it.
    c.ClearCalls();

    std::map<ViewId, Replica> replicas;
    const engine::net::ClientStats statsBefore = c.Net().Stats();
    engine::net::ClientStats atStart{}, atEnd{};
    bool started = false, ended = false;
    // The offsets per player keep the clients from casting and losing life all at once. Player 2
    // first casts at t0 + 494 ms and takes its first hit at t0 + 262 ms.
    double lastFrame = SteadyMs(), nextCast = sh.t0 + 300.0 + me * 97.0, castEnd = 0, nextHit = sh.t0 + me * 131.0;
    int casts = 0;
    float life = 1.0f;
    int hits = 0;
    bool sentAll = false, settled = false;
    const int players = static_cast<int>(sh.netIds.size());
    // Whether this client has every cast and every cast's end of every other fighter.
    auto seenAll = [&] {
        int others = 0;
        for (const auto& [view, r] : replicas) {
            if (r.owner < 0 || r.owner == me) continue;
            ++others;
            // castsSent is still growing until its owner has finished, so this answer is final
            // only once every client still playing counts in sentAll, which the caller tests
            // first.
            if (r.castsOpen > 0 || r.castsSeen < sh.castsSent[r.owner].load()) return false;
        }
        // Without this count, a fighter whose replica never appeared would go unnoticed and the
        // client would settle too early.
        return others >= players - 1 - sh.failed.load();
    };
    while (true) {
        const double now = SteadyMs();
        // Everything sent has arrived everywhere (waited for, not timed: a slow or loaded machine
        // only takes longer), or the run is given up.
        if (sh.settled.load() >= players - sh.failed.load() || now >= sh.measureTo + kDrainLimitMs) break;
        // Does not wait for traffic; the short sleep at the end of the loop sets the pace.
        c.Pump(0);
        if (c.Failed() || c.Ended()) {
            ++out.disconnects;
            // The two flags keep a client that had already reported itself from being counted a
            // second time, which would end the run early for the others.
            if (!sentAll) sh.sentAll.fetch_add(1);
            if (!settled) sh.settled.fetch_add(1);
            break;
        }
        const bool measuring = now >= sh.measureFrom && now < sh.measureTo;
        if (measuring && !started) {
            started = true;
            // The traffic counters run from the start of the connection. Only the difference
            // between this snapshot and atEnd belongs to the measured time.
            atStart = c.Net().Stats();
        }
        if (!measuring && started && !ended) {
            ended = true;
            atEnd = c.Net().Stats();
        }
        // The game's frame: 60 per second.
        if (now - lastFrame >= 1000.0 / 60.0) {
            // The time really elapsed, not a fixed 1/60 s, so the replicas move the right distance
            // after a late frame too.
            const float dt = static_cast<float>((now - lastFrame) / 1000.0);
            lastFrame = now;
            const double t = now - sh.t0;
            const PathPoint p = Truth(me, t);
            if (now >= nextHit) {
                nextHit += kHitEveryMs;
                // Life steps through 0.95, 0.90 and so on to 0.10, then back to 1. It never
                // reaches zero, and every step changes the value, which is how the receivers
                // recognise a hit.
                hits = (hits + 1) % 19;
                life = 1.0f - 0.05f * static_cast<float>(hits);
                // Only the latest change is kept, so kHitEveryMs must stay longer than the time a
                // state needs to arrive; otherwise a hit would be timed against the next one.
                sh.lifeChangedAt[me] = now;
            }
            // The receiving side below reads these four values by position and ignores a state
            // with any other count, so both places must change together. The second value, read
            // there as velocity, is sent as zero.
            c.SendState(fighter, {Value(Vec3{p.position.x, p.position.y, 0}), Value(Vec3{}),
                                  Value(p.running ? "R" : "I"), Value(life)});
            // Zero in castEnd means that no cast is running.
            if (castEnd > 0 && now >= castEnd) {
                castEnd = 0;
                c.Call(fighter, arena::wire::kDisableTechnique);
            }
            if (now >= nextCast && now < sh.measureTo && casts < kMaxCasts) {
                // Slots missed in a long frame are skipped, not cast in a burst; a cast still
                // running (its end not yet due) ends first, so that every cast has its end.
                while (nextCast <= now) nextCast += kCastEveryMs;
                if (castEnd > 0) {
                    castEnd = 0;
                    c.Call(fighter, arena::wire::kDisableTechnique);
                }
                // The time is stored before the call goes out, so a receiver finds it filled
                // however fast the cast arrives. castsSent is raised only afterwards.
                sh.castSentAt[me][casts] = now;
                c.Call(fighter, arena::wire::kNetworkSpecial, {Value(1.0f), Value(casts % 3)});  // the three technique slots
                ++casts;
                sh.castsSent[me] = casts;
                castEnd = now + kCastLastsMs;
            }
            // Waiting for castEnd == 0 makes sure the last end went out too: a cast begun 100 ms
            // before measureTo ends 400 ms after it, and only then is this client done.
            if (!sentAll && now >= sh.measureTo && castEnd == 0) {
                sentAll = true;  // no cast starts after the measured time
                sh.sentAll.fetch_add(1);
            }
            for (const auto& [view, object] : c.Objects()) {
                // Other kinds of object are skipped, and so are those with too little creation
                // data to hold the owner's id, read from index 1 below.
                if (object.templateName != arena::wire::kReplicaTemplate || object.initialData.size() < 2) continue;
                Replica& r = replicas[view];
                if (r.owner < 0) r.owner = sh.PlayerOf(static_cast<std::uint32_t>(object.initialData[1].AsInt()));
                if (r.owner < 0) continue;
                const int count = c.StateCount(view);
                // When several states arrived since the last frame, only the newest is used.
                if (count != r.seen) {
                    r.seen = count;
                    const auto* s = c.LatestState(view);
                    if (s && s->values.size() == 4) {
                        const Vec3 pos = s->values[0].AsVec3(), vel = s->values[1].AsVec3();
                        const float lifeIn = s->values[3].AsFloat();
                        // Needs an earlier life value to compare with, so a replica's first state
                        // gives no sample.
                        if (r.life >= 0 && lifeIn != r.life && measuring)
                            out.hit.push_back(now - sh.lifeChangedAt[r.owner].load());
                        r.life = lifeIn;
                        // The state's age in seconds moves the target ahead along the velocity: 6
                        // units per second and 0.05 s give 0.3 units. A negative or non-finite age
                        // counts as zero, and one second is the cap, so a bad or very old
                        // timestamp cannot throw the target far off. With the zero velocity sent
                        // here the target stays at the received position.
                        double age = c.Net().NetworkTime() - s->senderTime;
                        if (!std::isfinite(age) || age < 0) age = 0;
                        const float dtAge = static_cast<float>(std::min(age, 1.0));
                        r.target = {pos.x + vel.x * dtAge, pos.y + vel.y * dtAge};
                        if (r.first) {
                            r.first = false;
                            // The first state places the replica directly. Gliding there from the
                            // origin would show up as an error the link did not cause.
                            r.position = r.target;
                            r.targetDistance = 0;
                        } else {
                            arena::catchup::Aim(r.position, r.target, r.offset, r.targetDistance, r.targetDir);
                        }
                    }
                }
                const float arrival = k.arrival > 0 ? k.arrival : arena::catchup::kReplicaArrivalDistance;
                const float maxSpeed = k.maxSpeed > 0 ? k.maxSpeed : arena::catchup::kReplicaMaxSpeed;
                const Vector2 before = r.position;
                // Runs every frame, with or without a new state, towards the last aim. The ratio
                // maxSpeed / arrival is worked out from the values in use, so it follows
                // --max-speed and --arrival.
                r.position = arena::catchup::Glide(r.position, dt, maxSpeed, arrival, maxSpeed / arrival, r.targetDir,
                                                   r.targetDistance, r.speed, r.velocity);
                // Before the first state the time is renewed every frame, so waiting for that
                // state is not taken for a stall.
                if (r.position != before || r.first) {
                    r.lastMovedMs = now;
                    r.stalled = false;
                }
                // Placed after the movement: during warm-up the replicas already move, but leave
                // no samples.
                if (!measuring || r.first) continue;
                const PathPoint truth = Truth(r.owner, t);
                const double err = Vector2::Distance(r.position, truth.position);
                out.errAll.push_back(err);
                if (truth.running) out.errRun.push_back(err);
                // An owner's start cannot show before its state has crossed the link. For 120/15
                // this is 60 + 15 + 100 = 175 ms, so a stall counts only once the owner has run
                // for more than 325 ms.
                const double grace = link.rttMs / 2.0 + link.jitterMs + 100.0;
                // The flag makes one standstill count once, however many frames it lasts; the next
                // movement clears it.
                if (!r.stalled && now - r.lastMovedMs > kStallMs && RunningFor(r.owner, t) > kStallMs + grace) {
                    r.stalled = true;
                    ++out.stalls;
                }
            }
        }
        // Done on every pass, not once per frame, so cast times are not rounded up to the frame
        // length.
        for (const auto& call : c.Calls()) {
            auto it = replicas.find(call.viewId);
            if (it == replicas.end() || it->second.owner < 0) continue;
            Replica& r = it->second;
            if (call.method == arena::wire::kOnNetworkSpecial) {
                // Casts carry no number of their own: the nth one received is paired with the nth
                // one sent. That needs the calls to arrive in order and without gaps.
                const int n = r.castsSeen++;
                if (n < kMaxCasts) {
                    const double sent = sh.castSentAt[r.owner][n].load();
                    // Chosen by the time of sending, so a cast sent just before measureTo still
                    // counts when it arrives after it.
                    if (sent >= sh.measureFrom && sent < sh.measureTo) out.cast.push_back(now - sent);
                }
                ++r.castsOpen;
            } else if (call.method == arena::wire::kOnDisableTechnique) {
                r.castsOpen = std::max(0, r.castsOpen - 1);
            }
        }
        c.ClearCalls();
        // The order matters: first no client may have casts left to send, and only then is a
        // comparison with castsSent conclusive.
        if (sentAll && !settled && sh.sentAll.load() >= players - sh.failed.load() && seenAll()) {
            settled = true;
            sh.settled.fetch_add(1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Runs after every way out of the loop, so what had not arrived when a client was disconnected
    // or the drain limit passed is counted here.
    for (const auto& [view, r] : replicas) {
        out.stuck += r.castsOpen;
        if (r.owner >= 0) out.missing += std::max(0, sh.castsSent[r.owner].load() - r.castsSeen);
    }
    // A client lost before the measured time keeps zero rates. One lost during it has no end
    // snapshot yet, so it is taken now.
    if (started) {
        if (!ended) atEnd = c.Net().Stats();
        const double secs = (sh.measureTo - sh.measureFrom) / 1000.0;
        // Bytes to kilobits per second: 150000 bytes in 12 s are 1200 kbit, so 100 kbit/s.
        out.upKbit = static_cast<double>(atEnd.bytesOut - atStart.bytesOut) * 8.0 / 1000.0 / secs;
        out.downKbit = static_cast<double>(atEnd.bytesIn - atStart.bytesIn) * 8.0 / 1000.0 / secs;
        out.batchKbit = static_cast<double>(atEnd.batchBytesIn - atStart.batchBytesIn) * 8.0 / 1000.0 / secs;
        out.callKbit = static_cast<double>(atEnd.callBytesIn - atStart.callBytesIn) * 8.0 / 1000.0 / secs;
        out.objectKbit = static_cast<double>(atEnd.objectBytesIn - atStart.objectBytesIn) * 8.0 / 1000.0 / secs;
    }
    (void)statsBefore;
    if (c.Connected()) {
        c.Leave(2000);
        c.Disconnect(1000);
    }
}

// Builds a new server, relay and set of clients for each condition, so nothing carries over from
// one link to the next. False means that a part could not start or, with --check, that the run was
// not complete.
bool RunCondition(const Knobs& k, const LinkConditions& link) {
    // Keeps the server's event log out of the results; if the device cannot be opened, the log
    // goes to stderr.
    std::FILE* devnull = std::fopen("/dev/null", "w");
    arena::server::EventLog log(devnull ? devnull : stderr);
    std::string error;
    arena::server::Settings settings;
    settings.bindAddress = "127.0.0.1";
    // Port 0 lets the system choose a free one, so the run cannot collide with a server already on
    // this machine; the relay asks for the result below.
    settings.port = 0;
    settings.statsIntervalSeconds = 0;
    settings.maxRoomPlayers = std::max(16, k.players);
    auto server = std::make_unique<arena::server::GameServer>(settings, log, arena::server::MakeTicketVerifier("", error));
    if (!server->Start(error)) {
        std::fprintf(stderr, "bench_player_feel: server: %s\n", error.c_str());
        return false;
    }
    std::atomic<bool> stop{false};
    // Both the loop and the shutdown run on this thread, so the server is not shut down in the
    // middle of a pass.
    std::thread serverThread([&] {
        while (!stop) server->RunOnce(10);
        server->Shutdown();
    });
    arena::netlab::LinkRelay relay(link, "127.0.0.1", server->Port());
    if (!relay.Start(error)) {
        std::fprintf(stderr, "bench_player_feel: relay: %s\n", error.c_str());
        // The thread must be joined before returning, since destroying a running std::thread ends
        // the program.
        stop = true;
        serverThread.join();
        return false;
    }
    Shared sh(k.players);
    // Sized before the threads start, because each of them holds a reference to its element.
    std::vector<Samples> results(static_cast<std::size_t>(k.players));
    std::vector<std::thread> clients;
    for (int i = 0; i < k.players; ++i)
        clients.emplace_back([&, i] {
            RunClient(i, k, link, relay.Port(), sh, results[static_cast<std::size_t>(i)]);
        });
    // If some client has neither joined nor failed within 60 s, play starts anyway.
    const double setupUntil = SteadyMs() + 60000.0;
    while (sh.ready.load() < k.players && SteadyMs() < setupUntil)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The lead of 200 ms lets the clients, which look at `go` about every 5 ms, all start before
    // the paths do.
    const double start = SteadyMs() + 200.0;
    sh.t0 = start;
    sh.measureFrom = start + k.warmup * 1000.0;
    sh.measureTo = sh.measureFrom + k.seconds * 1000.0;
    // Must come after the three times: they are plain doubles, and this atomic store is what makes
    // them visible to the client threads.
    sh.go = true;
    for (auto& t : clients) t.join();
    Samples all;
    for (const Samples& s : results) all.Add(s);
    // Only after the clients have been joined, because they leave the room and disconnect through
    // this server.
    stop = true;
    serverThread.join();
    relay.Stop();
    if (devnull) std::fclose(devnull);
    char row[512];
    std::snprintf(row, sizeof row,
                  "| %-26s | %5.2f / %5.2f / %5.2f | %5.2f | %3d | %4.0f / %4.0f | %4.0f / %4.0f | %2d / %d | %d%s | %5.2f / %5.2f |\n",
                  link.Describe().c_str(), Pct(all.errRun, 50), Pct(all.errRun, 95), Pct(all.errRun, 100),
                  Pct(all.errAll, 95), all.stalls, Pct(all.cast, 50), Pct(all.cast, 95), Pct(all.hit, 50),
                  Pct(all.hit, 95), all.stuck, all.missing, all.disconnects,
                  all.setupFailures ? (" (" + std::to_string(all.setupFailures) + " did not join)").c_str() : "",
                  all.upKbit / k.players, all.downKbit / k.players);
    std::fputs(row, stdout);
    std::fflush(stdout);
    const double n = k.players;
    // "The rest" is the total download less the three kinds counted apart. The row is kept for the
    // second table, which main prints after all conditions.
    std::snprintf(row, sizeof row, "| %-26s | %5.2f | %5.2f | %5.2f | %5.2f |\n", link.Describe().c_str(),
                  all.batchKbit / n, all.callKbit / n, all.objectKbit / n,
                  (all.downKbit - all.batchKbit - all.callKbit - all.objectKbit) / n);
    downParts.emplace_back(row);
    // No cast sample at all also fails the check; otherwise a run that measured nothing would
    // pass.
    if (k.check && (all.setupFailures || all.disconnects || all.stuck || all.missing || all.cast.empty())) {
        std::printf("FAILED: a client did not join or was disconnected, or a cast or its end went missing\n");
        return false;
    }
    return true;
}

// Clears `out` first, so a list from the command line replaces the default one instead of adding
// to it. On false, `out` may hold the conditions read before the bad one.
bool ParseConditions(const std::string& text, std::vector<LinkConditions>& out, std::string& error) {
    out.clear();
    std::size_t start = 0;
    // The <= gives a trailing comma one more, empty item, which is then refused instead of
    // silently dropped.
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        double v[4] = {0, 0, 0, 0};
        int n = 0;
        std::size_t pos = 0;
        // Reads up to four numbers with a slash between them. "120/15/2" ends with n = 3 and pos =
        // 8, the full length. "120/15/2x" stops at the x, short of the end, and is refused below.
        while (n < 4 && pos <= item.size()) {
            char* end = nullptr;
            v[n++] = std::strtod(item.c_str() + pos, &end);
            pos = static_cast<std::size_t>(end - item.c_str());
            if (pos >= item.size()) break;
            if (item[pos] != '/') break;
            ++pos;
        }
        if (n < 3 || pos != item.size()) {
            error = "a condition is rtt/jitter/loss[/reorder], not '" + item + "'";
            return false;
        }
        LinkConditions c;
        c.rttMs = v[0];
        c.jitterMs = v[1];
        c.lossPercent = v[2];
        c.reorderPercent = v[3];
        // The seed is the place in the list, starting at 1, so the same list uses the same seeds
        // on every run.
        c.seed = out.size() + 1;
        if (std::string why = c.Check(); !why.empty()) {
            error = why;
            return false;
        }
        out.push_back(c);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return !out.empty();
}
}  // namespace

// Exits with 2 for unusable options and with 1 when a condition could not run or failed --check.
int main(int argc, char** argv) {
    Knobs k;
    std::string error;
    ParseConditions("0/0/0,60/15/0,120/15/0,120/15/2,120/15/5,250/15/0,250/15/2,250/15/5", k.conditions, error);
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        // Takes no value, so it must be handled before the test for a missing one.
        if (a == "--check") {
            k.check = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "bench_player_feel: unknown option or missing value: %s\n(try --help)\n", a.c_str());
            return 2;
        }
        const std::string v = argv[++i];
        char* end = nullptr;
        const double n = std::strtod(v.c_str(), &end);
        // strtod also accepts "inf" and "nan"; isfinite refuses them before they reach the range
        // checks.
        const bool number = !v.empty() && *end == '\0' && std::isfinite(n);
        if (a == "--conditions") {
            if (!ParseConditions(v, k.conditions, error)) {
                std::fprintf(stderr, "bench_player_feel: %s\n", error.c_str());
                return 2;
            }
        } else if (a == "--players" && number && n >= 2 && n <= 16) {
            // At least two players are needed, since everything measured is about another client's
            // fighter. A fraction is dropped: 6.5 plays as 6.
            k.players = static_cast<int>(n);
        } else if (a == "--seconds" && number && n >= 1 && n <= 600) {
            k.seconds = n;
        } else if (a == "--warmup" && number && n >= 0 && n <= 60) {
            k.warmup = n;
        } else if (a == "--max-speed" && number && n > 0 && n <= 100) {
            k.maxSpeed = static_cast<float>(n);
        } else if (a == "--arrival" && number && n > 0 && n <= 10) {
            k.arrival = static_cast<float>(n);
        } else {
            // A known option lands here too when its value is no number or out of range, so the
            // message shows both name and value.
            std::fprintf(stderr, "bench_player_feel: unusable option %s %s\n(try --help)\n", a.c_str(), v.c_str());
            return 2;
        }
    }
    std::printf("%d players, %.0f s measured per condition (+%.0f s warm-up)\n", k.players, k.seconds, k.warmup);
    std::printf(
        "| link | error running p50 / p95 / max | all p95 | stalls | cast ms p50 / p95 | hit ms p50 / p95 | stuck / lost | disc | "
        "up / down kbit/s |\n|---|---|---|---|---|---|---|---|---|\n");
    std::fflush(stdout);
    // The first failing condition ends the program, so the later ones are not run and the second
    // table is not printed.
    for (const LinkConditions& c : k.conditions)
        if (!RunCondition(k, c)) return 1;
    std::printf("\ndown kbit/s per client, by kind\n| link | state batches | calls | creations and removals | the rest |\n"
                "|---|---|---|---|---|\n");
    for (const std::string& row : downParts) std::fputs(row.c_str(), stdout);
    return 0;
}
