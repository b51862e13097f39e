#pragma once
// A pooled scroll list of TData entries shown by TElement rows.
#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "ui/BaseScrollRectElement.hpp"
#include "ui/PooledScrollRectBase.hpp"

namespace arena {

/// A pooled scroll list over `elementData`. Concrete lists (chat lines, store characters) derive
/// from it, call Init() when they start and give Init(…), Insert and OnForceBottom their meaning;
/// the defaults of those three do nothing but store and start.
template <class TData, class TElement>
class PooledScrollRect : public PooledScrollRectBase, public IPooledScrollRectOf<TData, TElement> {
    static_assert(std::is_base_of_v<PooledScrollRectElement<TData>, TElement>,
                  "rows of a pooled list of TData derive from PooledScrollRectElement<TData>");

public:
    /// The entries.
    std::vector<TData> elementData;

    using PooledScrollRectBase::Init;
    int ElementDataCount() const override { return static_cast<int>(elementData.size()); }

    /// Stores the sizes, the row template and the entries, then starts.
    void Init(float size, float spacing, std::string rowTemplate, std::vector<TData> data) override {
        elementSize = size;
        spaceBetweenElements = spacing;
        templateName = std::move(rowTemplate);
        elementData = std::move(data);
        Init();
    }
    /// Adds an entry (the rows follow at the next update).
    void Insert(TData data) override { elementData.push_back(std::move(data)); }
    /// Replaces entry `index` and redraws its row when it is shown.
    void Override(TData data, int index) override {
        if (index < 0 || index >= ElementDataCount()) return;
        elementData[static_cast<size_t>(index)] = std::move(data);
        if (index >= _lastCulledAbove && index <= _lastCulledAbove + VisibleElementCount)
            SetupRowAt(index - _lastCulledAbove, index);
    }
    /// Replaces every entry (call UpdateElements next).
    void OverrideData(std::vector<TData> data) { elementData = std::move(data); }
    /// Inserts an entry at `index` (clamped to the list; call UpdateElements next).
    void InsertAtIndex(int index, TData element) {
        const int at = std::clamp(index, 0, ElementDataCount());
        elementData.insert(elementData.begin() + at, std::move(element));
    }
    /// Replaces entry `index` when it exists (call UpdateElements next).
    void OverrideElement(int index, TData element) {
        if (index >= 0 && index < ElementDataCount()) elementData[static_cast<size_t>(index)] = std::move(element);
    }
    /// Removes entry `index` when it exists (call UpdateElements next).
    void RemoveElement(int index) {
        if (index >= 0 && index < ElementDataCount()) elementData.erase(elementData.begin() + index);
    }
    /// Row object `index` in display order.
    TElement* Row(int index) const {
        if (index < 0 || index >= ActiveElementCount()) return nullptr;
        return static_cast<TElement*>(_activeElements[static_cast<size_t>(index)]);
    }

protected:
    BaseScrollRectElement* MakeRow() override {
        engine::GameObject* obj = engine().Instantiate(templateName);
        if (!obj) return nullptr;
        TElement* row = obj->GetComponent<TElement>();
        if (!row) {
            engine::Debug::LogError("pooled list: template \"" + templateName + "\" has no row of the list's kind");
            engine().Destroy(obj);
        }
        return row;
    }
    void SetupRow(BaseScrollRectElement& row, int placement) override {
        static_cast<TElement&>(row).Setup(placement, elementData);
    }
    void ClearEntries() override { elementData.clear(); }
};

}  // namespace arena
