#pragma once
// A placement of a window background: anchored position and size.
#include "platform/core/Math.hpp"

namespace arena {

/// Anchored position and size of a rectangle, in canvas units.
struct CustomRectData {
    engine::Vector2 pos;
    engine::Vector2 sizeDelta;
};

}  // namespace arena
