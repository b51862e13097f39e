// Runs the fuzz corpus, and seeded mutations of it, through the decoders in the normal suite.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "DecoderFuzzEntry.hpp"

namespace engine::net::fuzz {
namespace {

// Reads each regular file directly in the corpus folder as raw bytes; subfolders are not entered.
// An empty file gives an empty input, which the mutations have to cope with.
std::vector<std::vector<std::uint8_t>> LoadCorpus() {
    std::vector<std::vector<std::uint8_t>> out;
    const std::filesystem::path dir =
        std::filesystem::path(ARENA_SOURCE_DIR) / "tests/platform/net/fuzz/corpus";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return out;
}

TEST(DecoderCorpus, EveryFileHoldsTheDecoderProperties) {
    const auto corpus = LoadCorpus();
    // Without this floor, an empty folder would let the loop below pass having tested nothing.
    ASSERT_GE(corpus.size(), 10u) << "the seed corpus is missing";
    for (const auto& input : corpus) EXPECT_EQ(RunDecoderInput(input.data(), input.size()), "");
}

TEST(DecoderCorpus, SeededMutationsHoldTheDecoderProperties) {
    const auto corpus = LoadCorpus();
    // The fixed seed makes the generator repeat its sequence on each run. Adding or removing a
    // corpus file still changes the inputs, since picks are taken modulo the corpus size.
    std::mt19937 rng(20240601);
    for (int round = 0; round < 20000; ++round) {
        std::vector<std::uint8_t> input = corpus[rng() % corpus.size()];
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            switch (rng() % 4) {
                case 0:  // flip a byte
                    if (!input.empty()) input[rng() % input.size()] = static_cast<std::uint8_t>(rng());
                    break;
                case 1:  // cut the tail
                    // The new length is 0 to size - 1, so at least one byte goes and the input may
                    // become empty.
                    if (!input.empty()) input.resize(rng() % input.size());
                    break;
                case 2:  // insert a byte
                    input.insert(input.begin() + static_cast<long>(input.empty() ? 0 : rng() % input.size()),
                                 static_cast<std::uint8_t>(rng()));
                    break;
                default:  // splice another seed's tail
                {
                    // May pick the same seed again. The copy reads from the corpus, not from the
                    // input being grown, so its iterators stay valid.
                    const auto& other = corpus[rng() % corpus.size()];
                    if (!other.empty())
                        input.insert(input.end(), other.begin() + static_cast<long>(rng() % other.size()),
                                     other.end());
                }
            }
        }
        const std::string broke = RunDecoderInput(input.data(), input.size());
        // Stops at the first failure. Inputs depend on all earlier draws, so reproducing a round
        // means running from round 0.
        ASSERT_EQ(broke, "") << "round " << round;
    }
}

}  // namespace
}  // namespace engine::net::fuzz
