#pragma once
// The local fighter's technique casting, as the command layer reaches it.
#include "platform/core/Component.hpp"

namespace arena {

class PlayerInstance;

/// Technique casting of the local fighter. This holds the two entries the command layer calls:
/// cutting a held technique short is complete here; casting (energy check, cool-down, the delayed
/// spawn from the technique pool) is completed by the technique layer.
class ControllerTechnique : public engine::Component {
public:
    /// The fighter.
    arena::PlayerInstance* _instance = nullptr;

    /// Casts technique slot `techniqueIndex` (0, 1 or 2) when the fighter can.
    virtual void RequestTechnique(int techniqueIndex);
    /// Cuts a held technique short: not casting any more, walking stopped at walking speed.
    virtual void ForceDisableTechniques();
};

}  // namespace arena
