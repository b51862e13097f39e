#pragma once
// Random numbers: a per-thread default generator and seeded generator objects.
#include <cstdint>
#include <random>

namespace engine {

/// A seeded random generator object.
class RandomGenerator {
public:
    /// A generator seeded from the platform's entropy source.
    RandomGenerator();
    /// A generator with a fixed seed (same seed, same sequence).
    explicit RandomGenerator(uint64_t seed) : rng_(seed) {}
    /// Integer uniformly from [minInclusive, maxExclusive); returns min when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    /// Float uniformly from [min, max].
    float Range(float min, float max);
    /// Float uniformly from [0, 1].
    float Value() { return Range(0.0f, 1.0f); }
    /// Re-seeds the generator.
    void Seed(uint64_t seed) { rng_.seed(seed); }
    /// Direct access for standard algorithms.
    std::mt19937_64& raw() { return rng_; }

private:
    std::mt19937_64 rng_;
};

/// The default generator of the calling thread, in the style of an engine's static random class.
struct Random {
    /// Integer uniformly from [minInclusive, maxExclusive).
    static int Range(int minInclusive, int maxExclusive) { return Default().Range(minInclusive, maxExclusive); }
    /// Float uniformly from [min, max].
    static float Range(float min, float max) { return Default().Range(min, max); }
    /// Float uniformly from [0, 1].
    static float Value() { return Default().Value(); }
    /// Re-seeds this thread's default generator (tests use it for repeatable runs).
    static void InitState(uint64_t seed) { Default().Seed(seed); }
    /// This thread's default generator.
    static RandomGenerator& Default();
};

}  // namespace engine
