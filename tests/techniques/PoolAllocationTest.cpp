// Once warm, frames of flying, ending and reused technique objects and effects allocate nothing.
#include <atomic>
#include <cstdlib>
#include <new>

#include "TechniqueWorld.hpp"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Out of line, so that the compiler does not pair the inlined free with operator new.
[[gnu::noinline]] void ReleaseBlock(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    ReleaseBlock(p);
}
void operator delete(void* p, std::size_t) noexcept {
    ReleaseBlock(p);
}

namespace arena::test {
namespace {

class Warm : public TechniqueWorld {
protected:
    // The test's sound output keeps a log of every sound it is asked to play; it is switched off so
    // that only the pools are measured.
    Warm() : TechniqueWorld(8, 2, 8) { sound->SoundEnabled = false; }

    /// Allocations made while `n` frames run.
    long AllocationsOver(int n) {
        g_allocations = 0;
        g_counting = true;
        Frames(n);
        g_counting = false;
        return g_allocations.load();
    }
};

TEST_F(Warm, FramesOfFlyingObjectsAllocateNothing) {
    const TechniqueProperty ball = Ball(TechniqueDamageType::EnergyBall, 2.0f, 5.0f);
    for (int i = 0; i < 8; ++i) {
        Caster c;
        c.position = {0.0f, 0.5f * static_cast<float>(i)};
        Cast(ball, c);
    }
    Frames(5);  // first frames of the new objects (physics registration, trigger lists) may size buffers
    EXPECT_EQ(AllocationsOver(120), 0);
}

TEST_F(Warm, EndingAndReusingObjectsAllocatesNothingOnceWarm) {
    Wall("Ground", 0, "Ground", {1.0f, 1.0f});
    const TechniqueProperty ball = Ball(TechniqueDamageType::EnergyBall, 6.0f, 2.0f);
    auto salvo = [&] {
        int finished = 0;
        for (int i = 0; i < 4; ++i) {
            Caster c;
            c.position = {0.0f, 0.6f + 0.25f * static_cast<float>(i)};
            Cast(ball, c, [&finished] { ++finished; });
        }
        Frames(40);  // every ball hits the wall; the explosions end too
        return finished;
    };
    EXPECT_EQ(salvo(), 4);  // warms whatever the first round needs
    g_allocations = 0;
    g_counting = true;
    const int finished = salvo();
    g_counting = false;
    EXPECT_EQ(finished, 4);
    EXPECT_EQ(pool->PooledCount(TechniqueType::EnergyBall), 8u);
    EXPECT_EQ(effects->objectData.size(), 8u);
    EXPECT_EQ(g_allocations.load(), 0);
}

}  // namespace
}  // namespace arena::test
