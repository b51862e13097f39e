#pragma once
// A per-frame list of updatables: one per fighter and one for the whole arena.
#include <vector>

#include "platform/core/Component.hpp"
#include "techniques/IEasyUpdate.hpp"

namespace arena {

/// Calls EasyUpdate() on its entries once per frame, in list order.
///
/// The pass walks by index and re-reads the count at every step: an entry appended during the pass
/// is updated in the same pass, and when an entry removes itself the entry after it waits for the
/// next frame. Entries must leave the list before they are destroyed.
class ControllerUpdate : public engine::Component {
public:
    /// The entries, in the order they were inserted.
    std::vector<IEasyUpdate*> updateData;

    /// Appends `data` (no check for duplicates; null is ignored).
    void InsertUpdate(IEasyUpdate* data);
    /// Removes the first occurrence of `data`; nothing happens when it is absent.
    void RemoveUpdate(IEasyUpdate* data);
    /// True when `data` is in the list.
    bool Contains(const IEasyUpdate* data) const;

    void Update() override;
};

}  // namespace arena
