// Cost of one physics step in an arena-sized scene (about 10 fighters and 60 technique triggers),
// with the median and 99th percentile per step and the heap allocations made per step.
//
// Counters reported per benchmark:
//   median_us, p99_us       wall time of one FixedStep (transform sync, Box2D, callbacks)
//   new_per_step            calls of the global operator new during the timed steps, per step
//   malloc_per_step         calls of malloc (includes Box2D's own allocations), per step
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/BoxCollider2D.hpp"
#include "platform/physics/CircleCollider2D.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody2D.hpp"

// ---------------------------------------------------------------- allocation counting

namespace {
std::atomic<uint64_t> g_news{0};
std::atomic<uint64_t> g_mallocs{0};
}  // namespace

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_calloc(size_t n, size_t size);
void __libc_free(void* p);

// Every heap allocation of the process, Box2D's included, goes through these.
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
    if (void* p = __libc_malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    __libc_free(p);
}
void operator delete[](void* p) noexcept {
    __libc_free(p);
}
void operator delete(void* p, size_t) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, size_t) noexcept {
    __libc_free(p);
}

// ---------------------------------------------------------------- the scene

namespace {

using namespace engine;

// Counts what the fighters hear, as the game's contact handlers would react to it.
class Ears : public Component {
public:
    void OnTriggerEnter2D(Collider2D&) override { ++heard; }
    void OnTriggerStay2D(Collider2D&) override { ++heard; }
    void OnTriggerExit2D(Collider2D&) override { ++heard; }
    void OnCollisionEnter2D(const Collision2D&) override { ++heard; }
    uint64_t heard = 0;
};

struct Arena {
    Engine engine;
    PhysicsWorld* world = nullptr;
    std::vector<Rigidbody2D*> movers;
    std::vector<Ears*> ears;

    size_t fighters = 0;
    uint64_t steps = 0;

    explicit Arena(int fighterCount, int techniques) : fighters(static_cast<size_t>(fighterCount)) {
        SetLogEchoDefault(false);
        PhysicsSettings settings =
            LoadPhysicsSettings(std::string(ARENA_SOURCE_DIR) + "/data/physics_layers.json");
        world = &engine.AddSubsystem(std::make_unique<PhysicsWorld>(std::move(settings)));

        GameObject* ground = engine.CreateObject("Ground");
        ground->AddComponent<BoxCollider2D>()->SetSize({60, 1});
        for (float x : {-30.0f, 30.0f}) {
            GameObject* wall = engine.CreateObject("Wall");
            wall->transform().SetPosition({x, 10});
            wall->AddComponent<BoxCollider2D>()->SetSize({1, 20});
        }
        GameObject* pit = engine.CreateObject("Pit");
        pit->SetLayer(9);
        pit->transform().SetPosition({0, -6});
        pit->AddComponent<BoxCollider2D>()->SetSize({80, 1});

        // Fighters: the local one and replicas; half dynamic and walking, half kinematic.
        for (int i = 0; i < fighterCount; ++i) {
            GameObject* f = engine.CreateObject("Fighter" + std::to_string(i));
            f->SetLayer(i == 0 ? 10 : 16);
            f->transform().SetPosition({-25.0f + 5.0f * i, 1.2f});
            auto* rb = f->AddComponent<Rigidbody2D>();
            rb->SetFreezeRotation(true);
            rb->SetGravityScale(2);
            rb->SetKinematic(i % 2 == 1);
            rb->SetVelocity({i % 3 == 0 ? 4.0f : -4.0f, 0});
            f->AddComponent<BoxCollider2D>()->SetSize({0.8f, 1.4f});
            auto* circle = f->AddComponent<CircleCollider2D>();
            circle->SetRadius(0.4f);
            circle->SetOffset({0, -0.3f});
            GameObject* area = engine.CreateObject("Area" + std::to_string(i));
            area->SetLayer(f->layer());
            area->transform().SetParent(&f->transform(), false);
            auto* box = area->AddComponent<BoxCollider2D>();
            box->SetSize({1.0f, 1.6f});
            box->SetTrigger(true);
            ears.push_back(f->AddComponent<Ears>());
            movers.push_back(rb);
        }
        // Technique objects: kinematic trigger circles flying along the arena at several heights.
        for (int i = 0; i < techniques; ++i) {
            GameObject* t = engine.CreateObject("Technique" + std::to_string(i));
            t->SetLayer(i % 2 == 0 ? 24 : 25);
            t->transform().SetPosition({-28.0f + (56.0f * i) / techniques, 0.8f + 0.25f * (i % 8)});
            auto* rb = t->AddComponent<Rigidbody2D>();
            rb->SetKinematic(true);
            rb->SetVelocity({i % 2 == 0 ? 9.0f : -9.0f, 0});
            auto* c = t->AddComponent<CircleCollider2D>();
            c->SetRadius(0.3f);
            c->SetTrigger(true);
            movers.push_back(rb);
        }
    }

    // Between steps, as the game's controllers would: turn back at the walls; now and then a
    // walking fighter stops (kinematic, as when idle on the ground) and walks on again.
    void Steer() {
        ++steps;
        for (size_t i = 0; i < movers.size() && i < fighters; i += 2) {
            if (steps % 25 != i % 25) continue;
            Rigidbody2D* rb = movers[i];
            bool stop = !rb->isKinematic();
            rb->SetKinematic(stop);
            rb->SetVelocity(stop ? Vector2{} : Vector2{i % 4 == 0 ? 4.0f : -4.0f, 0});
        }
        for (Rigidbody2D* rb : movers) {
            Vector2 p = rb->position();
            Vector2 v = rb->velocity();
            if ((p.x > 27 && v.x > 0) || (p.x < -27 && v.x < 0)) rb->SetVelocity({-v.x, v.y});
            if (!rb->isKinematic() && p.y < 0) {  // fell off: back on the ground
                rb->gameObject().transform().SetPosition({p.x, 1.2f});
                rb->SetVelocity({v.x, 0});
            }
        }
    }
};

double Percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
    return v[i];
}

void BM_PhysicsStep(benchmark::State& state) {
    Arena arena(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (int i = 0; i < 300; ++i) {  // warm up: buffers and Box2D's pools reach their size
        arena.Steer();
        arena.world->FixedStep(0.02f);
    }
    std::vector<double> micros;
    micros.reserve(1 << 20);
    uint64_t news = 0, mallocs = 0, steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        arena.Steer();
        state.ResumeTiming();
        uint64_t n0 = g_news.load(std::memory_order_relaxed), m0 = g_mallocs.load(std::memory_order_relaxed);
        auto t0 = std::chrono::steady_clock::now();
        arena.world->FixedStep(0.02f);
        auto t1 = std::chrono::steady_clock::now();
        news += g_news.load(std::memory_order_relaxed) - n0;
        mallocs += g_mallocs.load(std::memory_order_relaxed) - m0;
        ++steps;
        if (micros.size() < micros.capacity())
            micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    state.counters["median_us"] = Percentile(micros, 0.5);
    state.counters["p99_us"] = Percentile(micros, 0.99);
    state.counters["new_per_step"] = static_cast<double>(news) / static_cast<double>(steps);
    state.counters["malloc_per_step"] = static_cast<double>(mallocs) / static_cast<double>(steps);
    state.counters["bodies"] = static_cast<double>(arena.world->bodyCount());
    state.counters["colliders"] = static_cast<double>(arena.world->colliderCount());
    state.counters["trigger_pairs"] = static_cast<double>(arena.world->triggerPairCount());
}
BENCHMARK(BM_PhysicsStep)->Args({10, 60})->Args({20, 120})->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The fighters' per-step probes: a ground circle test and a short blow ray each.
void BM_GroundAndBlowProbes(benchmark::State& state) {
    Arena arena(10, 60);
    for (int i = 0; i < 50; ++i) arena.world->FixedStep(0.02f);
    uint64_t mallocs = 0, rounds = 0;
    for (auto _ : state) {
        uint64_t m0 = g_mallocs.load(std::memory_order_relaxed);
        for (Rigidbody2D* rb : arena.movers) {
            if (rb->gameObject().layer() != 10 && rb->gameObject().layer() != 16) continue;
            Vector2 p = rb->position();
            benchmark::DoNotOptimize(
                arena.world->OverlapCircle(p + Vector2{0, -0.75f}, 0.1f, LayerMask::GetMask(0)));
            benchmark::DoNotOptimize(arena.world->Raycast(p, {1, 0}, 0.4f, LayerMask::GetMask(16, 25)));
        }
        mallocs += g_mallocs.load(std::memory_order_relaxed) - m0;
        ++rounds;
    }
    state.counters["malloc_per_round"] = static_cast<double>(mallocs) / static_cast<double>(rounds);
}
BENCHMARK(BM_GroundAndBlowProbes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
