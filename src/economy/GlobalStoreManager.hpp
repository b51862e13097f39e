#pragma once
// The common base of the list stores: fills the store's choice list once and routes its selection.
#include <functional>
#include <vector>

#include "catalogue/ISlot.hpp"
#include "platform/core/Component.hpp"

namespace arena::GlobalAPI {

/// The selection callback of a choice list: receives the absolute index of the chosen entry.
using ChoiceSelect = std::function<void(int index)>;
/// Fills a choice list with entries and a selection callback (the menu toolkit's choice list binds here).
using ChoiceConfigure = std::function<void(const std::vector<const ISlot*>& data, ChoiceSelect onSelect)>;

/// Base component of the list stores.
class GlobalStoreManager : public engine::Component {
public:
    /// The choice list that shows the store's entries.
    ChoiceConfigure choice;
    /// The list was filled.
    bool initialized = false;

    /// The first time only: fills `choice` with the entries and binds its selection to OnChoice.
    virtual void Init(const std::vector<const ISlot*>& choiceData);
    /// A list entry was chosen; the base does nothing.
    virtual void OnChoice(int index);
};

}  // namespace arena::GlobalAPI
