#pragma once
// Clipping of a branch of the user interface to one rectangle (scroll views).
#include "platform/core/Component.hpp"

namespace engine {

/// Clips drawing and pointer hits of everything below its object to its rectangle.
class RectMask : public Component {};

}  // namespace engine
