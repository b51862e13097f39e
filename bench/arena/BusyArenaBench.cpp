// A busy arena, frame by frame: ten fighters (the local one, the practice dummy and eight replicas
// that walk to and fro on their owners' state streams), sixty technique objects in flight and
// thirty effects showing, on the authored data and the practice arena's scene.
//
// For the measured frames it reports, as median and 99th percentile in microseconds:
//   frame    the whole frame: this frame's casts and effect requests, then Engine::Tick (command
//            polling, fighter and arena per-frame lists, technique movement, timed tasks, physics
//            steps with their contact callbacks, late updates)
//   physics  the physics steps of the frame with their contact callbacks (trigger and solid)
//   updates  the rest: frame - physics
// and the heap allocations per frame in steady state (calls of operator new, and of malloc,
// which also counts Box2D's own), with the worst frame and the number of frames that allocated.
//
// With --custom the eight replicas are customised fighters instead (two more of them: ten in all),
// each dressed at random from the customisation catalogue and casting its own techniques.
//
// Usage: bench_arena [--frames N] [--warmup SECONDS] [--where K] [--check-allocations] [--custom]
//   --where K prints the call stack of the first K allocations made in the measured frames.
//   --check-allocations exits with 1 when a measured frame allocated (the test suite runs it so).
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "scenes/GameClient.hpp"
#include "arena/Map.hpp"
#include "catalogue/Character.hpp"
#include "catalogue/Database.hpp"
#include "core/GameData.hpp"
#include "core/StaticComponents.hpp"
#include "customisation/CustomizationDatabase.hpp"
#include "fighter/BasePlayerInstance.hpp"
#include "fighter/ControllerAttributes.hpp"
#include "fighter/FighterTemplates.hpp"
#include "fighter/NetworkSync.hpp"
#include "fighter/PlayerConfiguration.hpp"
#include "fighter/PlayerInstance.hpp"
#include "fighter/RPCS.hpp"
#include "platform/core/Audio.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Subsystem.hpp"
#include "platform/physics/PhysicsSettings.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "practice/PracticeArena.hpp"
#include "practice/PracticeSession.hpp"
#include "techniques/EffectPooling.hpp"
#include "techniques/TechniquePooling.hpp"

// ---------------------------------------------------------------- allocation counting

namespace {
std::atomic<uint64_t> g_news{0};
std::atomic<uint64_t> g_mallocs{0};
// While set, the next allocations print their call stacks (a diagnosis aid).
std::atomic<int> g_traceAllocations{0};
thread_local bool t_inTrace = false;

void MaybeTrace() {
    if (g_traceAllocations.load(std::memory_order_relaxed) <= 0 || t_inTrace) return;
    t_inTrace = true;
    g_traceAllocations.fetch_sub(1);
    void* frames[24];
    const int n = backtrace(frames, 24);
    std::fprintf(stderr, "---- allocation in a measured frame:\n");
    backtrace_symbols_fd(frames, n, 2);
    t_inTrace = false;
}
}  // namespace

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_calloc(size_t n, size_t size);
void __libc_free(void* p);

void* malloc(size_t size) {
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* realloc(void* p, size_t size) {
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
void* calloc(size_t n, size_t size) {
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}
}

void* operator new(size_t size) {
    g_news.fetch_add(1, std::memory_order_relaxed);
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    MaybeTrace();
    if (void* p = __libc_malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, size_t) noexcept { __libc_free(p); }

// ---------------------------------------------------------------- the busy arena

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;
constexpr int kFighters = 10;
constexpr int kCustomFighters = 10;  // replicas with --custom
constexpr size_t kTechniquesInFlight = 60;
constexpr size_t kEffectsShowing = 30;
constexpr int kStateEveryFrames = 3;  // owners stream their state at 20 Hz

// Plays nothing and keeps nothing: the arena's sounds cost no bookkeeping here.
class SilentAudio : public engine::AudioOutput {
public:
    void PlayLoop(const engine::AudioClipPtr&) override {}
    void StopLoop() override {}
    void PlayOneShot(const engine::AudioClipPtr&) override {}
};

// Brackets the physics subsystem: the first instance runs its FixedStep before the world's, the
// second after it, so their difference is the physics step with its contact callbacks.
class PhysicsClock : public engine::Subsystem {
public:
    PhysicsClock(bool start, PhysicsClock* begin) : start_(start), begin_(begin) {}
    void FixedStep(float) override {
        if (start_)
            began = Clock::now();
        else
            begin_->spent += Clock::now() - begin_->began;
    }
    Clock::time_point began;
    Clock::duration spent{};

private:
    bool start_;
    PhysicsClock* begin_;
};

// A tiny generator with no state on the heap.
struct Lcg {
    uint64_t s = 0x9E3779B97F4A7C15ull;
    uint32_t Next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(s >> 33);
    }
    float Uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Next() % 10000) / 10000.0f; }
};

struct Replica {
    arena::PlayerInstance* fighter = nullptr;
    engine::net::Values state;
    float home = 0.0f;
    float phase = 0.0f;
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

}  // namespace

int main(int argc, char** argv) {
    int measured = 3600;
    double warmup = 10.0;
    int where = 0;
    bool checkAllocations = false;
    bool customised = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--check-allocations")) checkAllocations = true;
        if (!std::strcmp(argv[i], "--custom")) customised = true;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--check-allocations") || !std::strcmp(argv[i], "--custom")) {
            --i;
            continue;
        }
        if (!std::strcmp(argv[i], "--frames")) measured = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--warmup")) warmup = std::max(0.0, std::atof(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--where")) where = std::max(0, std::atoi(argv[i + 1]));
    }
    engine::SetLogEchoDefault(false);
    // The same fight every run: the allocation check counts what one known sequence of casts,
    // hits and effects does, not what a lucky or unlucky draw does.
    engine::Random::InitState(20270102);
    const std::filesystem::path userDir =
        std::filesystem::temp_directory_path() / ("arena_bench_arena_" + std::to_string(::getpid()));
    std::filesystem::remove_all(userDir);
    std::string error;
    auto client = arena::GameClient::Create(
        arena::GameClientConfig::For(userDir, std::filesystem::path(ARENA_SOURCE_DIR) / "data"), error);
    if (!client || !client->StartRegistry()) {
        std::fprintf(stderr, "bench_arena: %s\n", error.c_str());
        return 1;
    }
    engine::Engine& e = client->engine();
    engine::LogSink::Current().SetEcho(false);
    e.SetAudioOutput(std::make_unique<SilentAudio>());
    auto& begin = e.AddSubsystem(std::make_unique<PhysicsClock>(true, nullptr));
    e.AddSubsystem(std::make_unique<engine::PhysicsWorld>(
        engine::LoadPhysicsSettings(client->data().dataDir / "physics_layers.json")));
    e.AddSubsystem(std::make_unique<PhysicsClock>(false, &begin));

    arena::PracticeSetup setup;
    setup.character = "00";
    arena::PracticeArena* practice = arena::BuildPracticeArena(e, client->data(), setup, error);
    if (!practice) {
        std::fprintf(stderr, "bench_arena: %s\n", error.c_str());
        return 1;
    }
    arena::PlayerInstance* local = practice->Fighter();
    // Both stay in the fight however often they are hit (a respawn would be a new fighter).
    local->IgnoreDamage = true;
    practice->Dummy()->IgnoreDamage = true;

    // Eight more replicas of other players, one per spawn point, of every character in turn.
    const arena::Database* database = arena::StaticComponents::instance->Database;
    const char* ids[] = {"01", "02", "03", "04", "05", "06", "07", "08"};
    std::vector<Replica> replicas;
    const auto& spawns = practice->map->mapObject.spawnPoints;
    const arena::CustomizationDatabase* customCatalogue = arena::StaticComponents::instance->CustomDatabase;
    const int replicaCount = customised ? kCustomFighters : kFighters - 2;
    for (int i = 0; i < replicaCount; ++i) {
        const engine::Vector2 at = spawns[static_cast<size_t>(i + 2) % spawns.size()];
        engine::GameObject* go = e.Instantiate(arena::kReplicaFighterTemplate, at);
        auto* p = go->GetComponent<arena::PlayerInstance>();
        p->NetworkPlayer()->viewId = static_cast<engine::net::ViewId>(10 + i);
        p->NetworkPlayer()->session = practice->session;
        const std::string data =
            customised ? arena::custom::CompiledRecordJson(arena::custom::RandomRecord(customCatalogue->data->bounds, 77 + i))
            : database->GetCharacter(ids[i % 8]) ? ids[i % 8]
                                               : "00";
        const std::string record = arena::UserNetworkData(data, 0, 0, 0).ToJsonText();
        if (!p->Configuration()->Configure("rival" + std::to_string(i), 0, "NT", record, practice->dummyUpgrades,
                                           10 + i, 0, 0, 0)) {
            std::fprintf(stderr, "bench_arena: replica %d refused\n", i);
            return 1;
        }
        p->InitializePlayer();
        Replica r;
        r.fighter = p;
        r.home = at.x;
        r.phase = static_cast<float>(i);
        r.state = {engine::net::Value(engine::net::Vec3{at.x, at.y, 0.0f}), engine::net::Value(engine::net::Vec3{}),
                   engine::net::Value(std::string("R")), engine::net::Value(1.0f)};
        replicas.push_back(std::move(r));
    }

    // Every technique design the fighters carry, cast in turn.
    std::vector<const arena::TechniqueProperty*> designs;
    std::vector<arena::PlayerInstance*> casters{local, practice->Dummy()};
    for (const Replica& r : replicas) casters.push_back(r.fighter);
    for (arena::PlayerInstance* c : casters)
        for (const auto& slot : c->Attributes()->techniqueData)
            if (slot.Property() && std::find(designs.begin(), designs.end(), slot.Property()) == designs.end())
                designs.push_back(slot.Property());

    arena::TechniquePooling* pool = practice->techniquePool;
    arena::EffectPooling* effects = practice->effectPool;
    Lcg rng;
    size_t nextCaster = 0, nextDesign = 0;
    long long frame = 0;
    double simulated = 0.0;

    auto inFlight = [&] {
        return pool->InUseCount(arena::TechniqueType::EnergyBall) + pool->InUseCount(arena::TechniqueType::Blast);
    };
    // What happens before a frame's Tick: casts that keep sixty objects in flight, effects that
    // keep thirty showing, the replicas' state streams and the local player's keys.
    auto feed = [&] {
        while (inFlight() < kTechniquesInFlight) {
            arena::PlayerInstance* c = nextCaster % casters.size() == 0   ? practice->Fighter()
                                       : nextCaster % casters.size() == 1 ? practice->Dummy()
                                                                          : casters[nextCaster % casters.size()];
            ++nextCaster;
            const arena::TechniqueProperty* design = designs[nextDesign++ % designs.size()];
            const engine::Vector2 at = c->transform().position();
            const float direction = at.x < 0.0f ? 1.0f : -1.0f;
            if (!pool->RequestTechnique(*design, {0.2f, 0.35f}, 0, at, direction, c->isNetworkClient,
                                        c->gameObject().layer(), c->Attributes()->AttributePower(), c->networkId,
                                        static_cast<int>(c->transform().gameObject().objectIndex()), nullptr))
                break;
        }
        while (effects->ShowingCount() < kEffectsShowing)
            if (!effects->RequestRandomEffect(rng.Next() % 2 ? arena::EffectType::Combat : arena::EffectType::Explosion,
                                              {rng.Uniform(-6.0f, 6.0f), rng.Uniform(0.0f, 3.0f)}, 1.0f))
                break;
        if (frame % kStateEveryFrames == 0) {
            for (Replica& r : replicas) {
                const float x = r.home + 1.5f * std::sin(static_cast<float>(simulated) + r.phase);
                const float vx = 1.5f * std::cos(static_cast<float>(simulated) + r.phase);
                const engine::Vector2 p = r.fighter->transform().position();
                r.state[0] = engine::net::Value(engine::net::Vec3{x, p.y, 0.0f});
                r.state[1] = engine::net::Value(engine::net::Vec3{vx, 0.0f, 0.0f});
                if (auto* sync = r.fighter->NetworkSync()) sync->OnNetworkState(r.state, simulated);
            }
        }
        // The local player walks right and left and charges in between, in a four-second round.
        switch (frame % 240) {
            case 0: e.input().PressKey(engine::KeyCode::D); break;
            case 60: e.input().ReleaseKey(engine::KeyCode::D); break;
            case 70: e.input().PressKey(engine::KeyCode::O); break;
            case 110: e.input().ReleaseKey(engine::KeyCode::O); break;
            case 120: e.input().PressKey(engine::KeyCode::A); break;
            case 180: e.input().ReleaseKey(engine::KeyCode::A); break;
            case 190: e.input().PressKey(engine::KeyCode::P); break;
            case 192: e.input().ReleaseKey(engine::KeyCode::P); break;
            default: break;
        }
    };

    // Warm-up: the pools grow to what the fight needs, the lists reach their sizes.
    const long long warmFrames = static_cast<long long>(warmup * 60.0);
    for (; frame < warmFrames; ++frame, simulated += kFrame) {
        feed();
        e.Tick(kFrame);
    }

    std::vector<double> frameUs, physicsUs, updateUs;
    frameUs.reserve(static_cast<size_t>(measured));
    physicsUs.reserve(static_cast<size_t>(measured));
    updateUs.reserve(static_cast<size_t>(measured));
    std::vector<uint64_t> newsPerFrame(static_cast<size_t>(measured)), mallocsPerFrame(static_cast<size_t>(measured));
    double flightSum = 0.0, effectSum = 0.0;
    g_traceAllocations = where;
    for (int i = 0; i < measured; ++i, ++frame, simulated += kFrame) {
        const uint64_t news0 = g_news.load(), mallocs0 = g_mallocs.load();
        begin.spent = {};
        const auto t0 = Clock::now();
        feed();
        e.Tick(kFrame);
        const auto t1 = Clock::now();
        newsPerFrame[static_cast<size_t>(i)] = g_news.load() - news0;
        mallocsPerFrame[static_cast<size_t>(i)] = g_mallocs.load() - mallocs0;
        const double total = std::chrono::duration<double, std::micro>(t1 - t0).count();
        const double physics = std::chrono::duration<double, std::micro>(begin.spent).count();
        frameUs.push_back(total);
        physicsUs.push_back(physics);
        updateUs.push_back(total - physics);
        flightSum += static_cast<double>(inFlight());
        effectSum += static_cast<double>(effects->ShowingCount());
    }
    g_traceAllocations = 0;

    uint64_t news = 0, mallocs = 0, worst = 0, allocatingFrames = 0;
    for (size_t i = 0; i < newsPerFrame.size(); ++i) {
        news += newsPerFrame[i];
        mallocs += mallocsPerFrame[i];
        worst = std::max(worst, mallocsPerFrame[i]);
        allocatingFrames += mallocsPerFrame[i] > 0;
    }
    const double n = static_cast<double>(measured);
    std::printf("busy arena: %d fighters%s, %.1f technique objects in flight, %.1f effects showing (averages)\n",
                replicaCount + 2, customised ? " (10 customised)" : "", flightSum / n, effectSum / n);
    std::printf("measured %d frames at 60 per second after %.1f s of warm-up\n", measured, warmup);
    std::printf("%-10s %10s %10s %10s\n", "per frame", "median_us", "p99_us", "max_us");
    auto row = [](const char* name, const std::vector<double>& v) {
        std::printf("%-10s %10.1f %10.1f %10.1f\n", name, Percentile(v, 0.5), Percentile(v, 0.99),
                    *std::max_element(v.begin(), v.end()));
    };
    row("frame", frameUs);
    row("physics", physicsUs);
    row("updates", updateUs);
    std::printf("allocations per frame: new %.3f, malloc %.3f; worst frame %llu; frames that allocated %llu of %d\n",
                static_cast<double>(news) / n, static_cast<double>(mallocs) / n,
                static_cast<unsigned long long>(worst), static_cast<unsigned long long>(allocatingFrames), measured);
    std::printf("pools: %zu balls, %zu beams, %zu effects\n", pool->PooledCount(arena::TechniqueType::EnergyBall),
                pool->PooledCount(arena::TechniqueType::Blast), effects->objectData.size());
    const bool met = Percentile(frameUs, 0.99) < 250.0 && mallocs == 0;
    std::printf("target (p99 under 250 us, no allocation per frame): %s\n", met ? "met" : "NOT met");

    arena::ClosePracticeArena(e, practice);
    client.reset();
    std::filesystem::remove_all(userDir);
    if (checkAllocations && mallocs != 0) {
        std::printf("FAILED: the measured frames allocated (run with --where 10 to see where)\n");
        return 1;
    }
    return 0;
}
