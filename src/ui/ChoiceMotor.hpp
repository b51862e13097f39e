#pragma once
// A fixed grid of slots filled page by page from a list of entries.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "ui/ToolkitTypes.hpp"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace arena {

class ChoiceSlot;
class ISlot;

/// The slot grid behind every pick-one-of-many screen. The caller supplies the entries and a
/// callback that receives the absolute index of the chosen entry; the page buttons walk the
/// pages, wrapping at both ends. Two modes: entries (picture and text) and inventory items
/// (picture only).
class ChoiceMotor : public engine::Component {
public:
    /// The slots and pictures, set by the screen's builder.
    struct ChoiceUI {
        /// The slots, in display order.
        std::vector<ChoiceSlot*> slotData;
        /// Background of a slot showing an entry, and the picture of an entry without one.
        std::string enableIcon;
        /// Background of an empty slot.
        std::string disableIcon;
        /// The page buttons (shown and usable only when there is more than one page).
        std::vector<engine::Button*> changeButton;
        /// Shows "page/pages" when set.
        engine::Text* pageText = nullptr;
    };

    /// The slots and pictures.
    ChoiceUI ui;
    /// Entries of the entry mode (owned elsewhere unless configured with shared entries).
    std::vector<const ISlot*> data;
    /// Pictures of the inventory mode's items.
    std::vector<std::string> inventoryData;
    /// Current page, counted from 1.
    int dataIndex = 1;
    /// Receives the absolute index of the chosen entry.
    IntAction onSelect;
    /// Redraws the current page in the current mode.
    Action onUpdateUI;
    /// Run by Close() and Apply().
    Action onClose, onApply;
    /// Number of entries in the current mode.
    int dataCount = 0;
    /// Configured at least once.
    bool initialized = false;

    /// Entry mode with entries that outlive the menu (catalogue and authored lists). Slots are
    /// enabled afresh when the motor was configured before; the page is kept (see ResetIndex).
    void Configure(std::vector<const ISlot*> entries, IntAction select);
    /// Entry mode with entries the motor keeps alive (run-time lists built for this menu).
    void Configure(std::vector<std::shared_ptr<const ISlot>> entries, IntAction select);
    /// Inventory mode: one picture per item.
    void ConfigureInventory(std::vector<std::string> icons, IntAction select);
    /// Inventory mode over items offering Icon() (values or pointers).
    template <class Item>
    void ConfigureInventoryItems(const std::vector<Item>& items, IntAction select) {
        std::vector<std::string> icons;
        icons.reserve(items.size());
        for (const Item& it : items) {
            if constexpr (requires { it->Icon(); })
                icons.push_back(it->Icon());
            else
                icons.push_back(it.Icon());
        }
        ConfigureInventory(std::move(icons), std::move(select));
    }

    /// The slot button `id` was pressed: reports the entry's absolute index.
    void SelectSlot(int id);
    /// The page buttons: next page (wrapping to 1) or previous page (wrapping to the last).
    void ChangeSlot(bool forward);
    /// Back to page 1 (no redraw).
    void ResetIndex() { dataIndex = 1; }
    /// Redraws slot `index` (modulo the slot count) with `entry`.
    void UpdateSingle(const ISlot& entry, int index);
    /// Page and slot buttons usable (when they have something to do) or not.
    void EnableButtons(bool on);
    /// Runs `onApply` when set.
    virtual void Apply();
    /// Runs `onClose` when set.
    virtual void Close();

    /// Connects every slot's button to SelectSlot (once).
    void BindSlotButtons();
    /// Connects page buttons to ChangeSlot(false) and ChangeSlot(true) and lists them in
    /// `ui.changeButton`; either may be null.
    void BindPageButtons(engine::Button* back, engine::Button* forward);

    /// Number of slots.
    int SlotCount() const { return static_cast<int>(ui.slotData.size()); }
    /// Number of pages of the current entries (at least 1).
    int PageCount() const;

private:
    void ConfigureEntries(std::vector<const ISlot*> entries, IntAction select);
    void DrawEntryPage();
    void DrawInventoryPage();
    /// Takes `count` entries drawn a page at a time by `drawPage`, and draws the first page.
    void Present(int count, IntAction select, void (ChoiceMotor::*drawPage)());
    void DrawSlot(ChoiceSlot& slot, const ISlot& entry);
    void RefreshPageControls();
    /// Page buttons shown only when there is more than one page, and usable when `on` as well.
    void ShowPageButtons(bool on);
    bool HasPages() const { return dataCount > SlotCount(); }

    std::vector<std::shared_ptr<const ISlot>> owned_;
    bool slotButtonsBound_ = false;
};

}  // namespace arena
