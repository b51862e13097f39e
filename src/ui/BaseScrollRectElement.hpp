#pragma once
// Base of the rows of pooled scroll lists.
#include <vector>

#include "platform/core/Component.hpp"

namespace arena {

/// A row of a pooled scroll list.
class BaseScrollRectElement : public engine::Component {
public:
    /// The list scrolls vertically (the row's length is its height, else its width).
    bool isVertical = true;
    /// The row's minimum length along the scroll axis, from its layout element (0 without one).
    float ElementSize() const;
};

/// A row showing entries of type TData.
template <class TData>
class PooledScrollRectElement : public BaseScrollRectElement {
public:
    /// Fills the row with entry `placement` of `allData`.
    virtual void Setup(int placement, const std::vector<TData>& allData) = 0;
};

}  // namespace arena
