/*
 * Reads a row's minimum length along its scroll axis, treating a missing layout element or a
 * negative minimum as 0.
 */
#include "ui/BaseScrollRectElement.hpp"

#include <algorithm>

#include "platform/core/GameObject.hpp"
#include "platform/ui/LayoutElement.hpp"

namespace arena {

float BaseScrollRectElement::ElementSize() const {
    const engine::LayoutElement* le = gameObject().GetComponent<engine::LayoutElement>();
    if (!le) return 0.0f;
    return std::max(0.0f, isVertical ? le->minHeight : le->minWidth);
}

}  // namespace arena
