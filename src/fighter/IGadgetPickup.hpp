#pragma once
// An arena pick-up that the local fighter takes by touching it.

namespace arena {

/// Implemented by the arena's pick-ups (on the object tagged "Gadget").
class IGadgetPickup {
public:
    /// Pick-ups are owned by the scene.
    virtual ~IGadgetPickup() = default;
    /// The local fighter touched the pick-up: take it.
    virtual void GetGadget() = 0;
};

}  // namespace arena
