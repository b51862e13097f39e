#pragma once
// Alpha, interactivity and pointer blocking for a whole branch of the user interface.
#include "platform/core/Component.hpp"

namespace engine {

/// Controls the alpha, interactivity and pointer blocking of everything below its object.
class CanvasGroup : public Component {
public:
    /// Multiplies the alpha of every graphic below.
    float alpha = 1.0f;
    /// False makes every control below refuse input (they still block the pointer).
    bool interactable = true;
    /// False lets the pointer pass through everything below, to whatever lies underneath.
    bool blocksRaycasts = true;
    /// True ignores the groups above this one.
    bool ignoreParentGroups = false;
};

}  // namespace engine
