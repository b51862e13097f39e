/*
 * Maps a list of any length onto a fixed set of slots, one page at a time. The Configure calls
 * store the list and pass a page-drawing method to Present, which keeps it in onUpdateUI and draws
 * at once; ChangeSlot moves dataIndex and runs the same redraw. Drawing and SelectSlot share one
 * formula, slot plus slot count times (page - 1), so a press reports the index of the entry drawn
 * there.
 */
#include "ui/ChoiceMotor.hpp"

#include <string>
#include <utility>

#include "catalogue/ISlot.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Text.hpp"
#include "ui/ChoiceSlot.hpp"
#include "ui/ClickBinding.hpp"

namespace arena {

void ChoiceMotor::Configure(std::vector<const ISlot*> entries, IntAction select) {
    // Releases an earlier shared list, so the new pointers must not refer to entries that only
    // that list kept alive.
    owned_.clear();
    ConfigureEntries(std::move(entries), std::move(select));
}

void ChoiceMotor::Configure(std::vector<std::shared_ptr<const ISlot>> entries, IntAction select) {
    std::vector<const ISlot*> pointers;
    pointers.reserve(entries.size());
    for (const auto& e : entries) pointers.push_back(e.get());
    // Moving the vector leaves the entries at their addresses, so the collected pointers stay
    // valid while owned_ holds them.
    owned_ = std::move(entries);
    ConfigureEntries(std::move(pointers), std::move(select));
}

void ChoiceMotor::ConfigureEntries(std::vector<const ISlot*> entries, IntAction select) {
    // Enable skips a slot still marked initialized; clearing the marks lets the redraw set picture
    // opacity, background and button afresh.
    if (initialized) {
        for (ChoiceSlot* slot : ui.slotData)
            if (slot) slot->Clear();
    } else {
        initialized = true;
    }
    data = std::move(entries);
    Present(static_cast<int>(data.size()), std::move(select), &ChoiceMotor::DrawEntryPage);
}

void ChoiceMotor::ConfigureInventory(std::vector<std::string> icons, IntAction select) {
    initialized = true;
    inventoryData = std::move(icons);
    Present(static_cast<int>(inventoryData.size()), std::move(select), &ChoiceMotor::DrawInventoryPage);
}

void ChoiceMotor::Present(int count, IntAction select, void (ChoiceMotor::*drawPage)()) {
    onSelect = std::move(select);
    // Must be set before ShowPageButtons, which compares it with the slot count.
    dataCount = count;
    ShowPageButtons(true);
    // The handle turns a stored redraw into a no-op once the motor is destroyed.
    engine::Handle<ChoiceMotor> self(this);
    onUpdateUI = [self, drawPage] {
        if (self) (self.get()->*drawPage)();
    };
    onUpdateUI();
}

void ChoiceMotor::DrawSlot(ChoiceSlot& slot, const ISlot& entry) {
    if (!entry.Icon().empty()) {
        slot.Init(entry);
    } else {
        slot.UpdateIcon(ui.enableIcon);
        slot.UpdateDescription(entry.Description());
    }
}

void ChoiceMotor::DrawEntryPage() {
    const int n = SlotCount();
    // With 6 slots, page 3 starts at 12 and slot 2 would show entry 14; with 13 entries that index
    // is past the end, so the slot is disabled. A null entry disables its slot likewise.
    const long start = static_cast<long>(n) * (dataIndex - 1);
    for (int i = 0; i < n; ++i) {
        ChoiceSlot* slot = ui.slotData[static_cast<size_t>(i)];
        if (!slot) continue;
        const long index = start + i;
        const ISlot* entry = index >= 0 && index < static_cast<long>(data.size()) ? data[static_cast<size_t>(index)] : nullptr;
        if (entry) {
            DrawSlot(*slot, *entry);
            slot->Enable(ui.enableIcon);
        } else {
            slot->Disable(ui.disableIcon);
        }
    }
    RefreshPageControls();
}

void ChoiceMotor::DrawInventoryPage() {
    const int n = SlotCount();
    const long start = static_cast<long>(n) * (dataIndex - 1);
    for (int i = 0; i < n; ++i) {
        ChoiceSlot* slot = ui.slotData[static_cast<size_t>(i)];
        if (!slot) continue;
        const long index = start + i;
        if (index >= 0 && index < static_cast<long>(inventoryData.size())) {
            const std::string& icon = inventoryData[static_cast<size_t>(index)];
            slot->UpdateIcon(icon.empty() ? ui.enableIcon : icon);
            // Removes text that entry mode may have left in the slot.
            slot->UpdateDescription("");
            slot->Enable(ui.enableIcon);
        } else {
            slot->Disable(ui.disableIcon);
        }
    }
    RefreshPageControls();
}

void ChoiceMotor::RefreshPageControls() {
    if (ui.pageText) ui.pageText->text = std::to_string(dataIndex) + "/" + std::to_string(PageCount());
}

int ChoiceMotor::PageCount() const {
    const int n = SlotCount();
    if (n <= 0 || dataCount <= 0) return 1;
    // Rounds up: 13 entries in 6 slots give (13 + 5) / 6 = 3 pages, 12 entries give 17 / 6 = 2.
    return (dataCount + n - 1) / n;
}

void ChoiceMotor::SelectSlot(int id) {
    const int n = SlotCount();
    if (id < 0 || id >= n) {
        engine::Debug::LogWarning("choice slot " + std::to_string(id) + " does not exist");
        return;
    }
    const long index = id + static_cast<long>(n) * (dataIndex - 1);
    if (index < 0 || index >= dataCount) {
        engine::Debug::LogWarning("choice slot " + std::to_string(id) + " shows no entry");
        return;
    }
    IntAction select = onSelect;  // the handler may configure the motor anew
    if (select) select(static_cast<int>(index));
}

void ChoiceMotor::ChangeSlot(bool forward) {
    const int n = SlotCount();
    if (n <= 0) return;
    if (forward) {
        // True while entries remain after this page: with 6 slots and 12 entries, page 1 tests 6 <
        // 12 and advances, page 2 tests 12 < 12 and wraps to 1.
        if (static_cast<long>(dataIndex) * n < dataCount)
            ++dataIndex;
        else
            dataIndex = 1;
    } else {
        if (dataIndex > 1)
            --dataIndex;
        else
            dataIndex = PageCount();
    }
    Action redraw = onUpdateUI;
    RunAction(redraw);
}

void ChoiceMotor::UpdateSingle(const ISlot& entry, int index) {
    const int n = SlotCount();
    if (n <= 0) return;
    // The double modulo keeps negative indexes in range: with 6 slots, -1 becomes 5 and 14 becomes
    // 2. `data` is untouched, so the next page redraw shows the stored entry again.
    ChoiceSlot* slot = ui.slotData[static_cast<size_t>(((index % n) + n) % n)];
    if (!slot) return;
    DrawSlot(*slot, entry);
    slot->Enable(ui.enableIcon);
}

void ChoiceMotor::ShowPageButtons(bool on) {
    // With a single page the arrows have nothing to do: they are hidden rather than shown dead.
    for (engine::Button* b : ui.changeButton) {
        if (!b) continue;
        b->gameObject().SetActive(HasPages());
        b->SetInteractable(on && HasPages());
    }
}

void ChoiceMotor::EnableButtons(bool on) {
    ShowPageButtons(on);
    for (ChoiceSlot* slot : ui.slotData)
        if (slot) slot->Enable(on);
}

void ChoiceMotor::Apply() {
    // Copied so that the action may replace onApply while it runs.
    Action a = onApply;
    RunAction(a);
}

void ChoiceMotor::Close() {
    Action a = onClose;
    RunAction(a);
}

void ChoiceMotor::BindSlotButtons() {
    if (slotButtonsBound_) return;
    slotButtonsBound_ = true;
    engine::Handle<ChoiceMotor> self(this);
    for (size_t i = 0; i < ui.slotData.size(); ++i) {
        ChoiceSlot* slot = ui.slotData[i];
        if (!slot || !slot->button) continue;
        // The position at binding time becomes the id, so slotData must keep its order afterwards.
        const int id = static_cast<int>(i);
        slot->button->onClick.AddListener([self, id] {
            if (self) self->SelectSlot(id);
        });
    }
}

// Call once per button: each call adds another listener, and a doubled one would move two pages
// per click.
void ChoiceMotor::BindPageButtons(engine::Button* back, engine::Button* forward) {
    if (back) {
        ForwardClicks(back, this, [](ChoiceMotor& owner) { owner.ChangeSlot(false); });
        ui.changeButton.push_back(back);
    }
    if (forward) {
        ForwardClicks(forward, this, [](ChoiceMotor& owner) { owner.ChangeSlot(true); });
        ui.changeButton.push_back(forward);
    }
    ShowPageButtons(true);
}

}  // namespace arena
