// libFuzzer entry point for the protocol decoders (built only with clang).
#include <cstdio>
#include <cstdlib>

#include "DecoderFuzzEntry.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string broke = engine::net::fuzz::RunDecoderInput(data, size);
    if (!broke.empty()) {
        std::fprintf(stderr, "decoder property broken: %s\n", broke.c_str());
        std::abort();
    }
    return 0;
}
