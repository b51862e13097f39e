#pragma once
// Sizes a control asks of the layout group it is in.
#include "platform/core/Component.hpp"

namespace engine {

/// Minimum and preferred sizes of a control inside a layout group (negative: not set).
class LayoutElement : public Component {
public:
    float minWidth = -1.0f;
    float minHeight = -1.0f;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
    /// True leaves the control out of its group's layout.
    bool ignoreLayout = false;
};

}  // namespace engine
