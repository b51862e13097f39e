/*
 * Draws uniform numbers from a 64-bit Mersenne Twister, with one default generator per thread so
 * that threads share no state.
 */
#include "platform/core/Random.hpp"

namespace engine {

RandomGenerator::RandomGenerator() {
    std::random_device rd;
    rng_.seed((static_cast<uint64_t>(rd()) << 32) ^ rd());
}

int RandomGenerator::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, so Range(0, 3) draws from 0 to 2.
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(rng_);
}

float RandomGenerator::Range(float min, float max) {
    if (max <= min) return min;
    std::uniform_real_distribution<float> d(min, max);
    return d(rng_);
}

RandomGenerator& Random::Default() {
    thread_local RandomGenerator gen;
    return gen;
}

}  // namespace engine
