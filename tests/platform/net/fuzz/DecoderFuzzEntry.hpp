#pragma once
// One fuzz input through every decoder of the protocol.
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine::net::fuzz {

/// Decodes data as a client message and as a server message; whatever decodes must encode
/// back to bytes that decode to the same message, and state batches are applied to a receiver.
/// Empty when everything held; otherwise what broke.
std::string RunDecoderInput(const std::uint8_t* data, std::size_t size);

}  // namespace engine::net::fuzz
