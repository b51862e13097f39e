#pragma once
// What the transformation button offers.
#include <cstdint>

namespace arena {

/// What the transformation button offers.
enum class Alternative : int32_t {
    /// Nothing offered; the button is not interactable.
    Default = 0,
    /// A step up is offered.
    Alternative1 = 1,
    /// A step down (reverting) is offered.
    Alternative2 = 2,
};

}  // namespace arena
