#pragma once
// Something updated once per frame while it is in a ControllerUpdate list.

namespace arena {

/// An entry of a per-frame list (ControllerUpdate).
class IEasyUpdate {
public:
    /// Entries are owned elsewhere.
    virtual ~IEasyUpdate() = default;
    /// Called once per frame while the object is in a list.
    virtual void EasyUpdate() = 0;
};

}  // namespace arena
