#pragma once
// The handle that the technique pool and the casters keep of one pooled technique object.
#include "platform/core/Component.hpp"

namespace arena {

class BaseSpecialArt;
class TechniqueMovement;
class TechniqueConfiguration;

/// One pooled technique object: whether it is in use and its parts (all set by the template).
class TechniqueComponent : public engine::Component {
public:
    /// In use.
    bool enable = false;
    /// The object's look.
    BaseSpecialArt* art = nullptr;
    /// The object's movement.
    TechniqueMovement* movement = nullptr;
    /// The object's configuration.
    TechniqueConfiguration* configuration = nullptr;

    /// In use.
    bool Enable() const { return enable; }
    void SetEnable(bool value) { enable = value; }
    BaseSpecialArt* Art() const { return art; }
    TechniqueMovement* Movement() const { return movement; }
    TechniqueConfiguration* Configuration() const { return configuration; }
};

}  // namespace arena
