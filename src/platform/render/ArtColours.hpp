#pragma once
// Colour helpers of the art library's composed pictures: a stable hash of a name to pick colours
// from, colours from hue, saturation and value, and colours written as 0xRRGGBB.
#include <cstdint>
#include <string_view>

#include "platform/core/Math.hpp"

namespace engine {

/// A 32-bit hash of `name`, mixed so that neighbouring names spread over every field taken from it.
uint32_t NameHash(std::string_view name);

/// The opaque colour of `hue` (degrees, any value), `saturation` and `value` (0 to 1).
Color HueColor(float hue, float saturation, float value);

/// The opaque colour written as 0xRRGGBB.
Color HexColor(uint32_t rgb);

}  // namespace engine
