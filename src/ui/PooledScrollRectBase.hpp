#pragma once
// The row-recycling logic of pooled scroll lists, independent of the entry and row types.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"
#include "ui/IPooledScrollRect.hpp"

namespace engine {
class GameObject;
class LayoutElement;
class ScrollRect;
}  // namespace engine

namespace arena {

class BaseScrollRectElement;

/// Which end a recycled row comes from.
enum class RepurposeMethod : int32_t { TopGoesToBottom = 0, BottomGoesToTop = 1 };

/// A scroll view that keeps only as many row objects as fit its view plus one. A spacer before
/// the first row stands for the rows scrolled out above; scrolling by one row moves one row
/// object from one end to the other and fills it with the entry now due. The content is expected
/// to stack its children along the scroll axis (a layout group with spacing
/// `spaceBetweenElements`).
class PooledScrollRectBase : public engine::Component, public IPooledScrollRect {
public:
    /// Length of one row along the scroll axis.
    float elementSize = 50.0f;
    /// Spacing between rows.
    float spaceBetweenElements = 0.0f;
    /// The engine template rows are made from.
    std::string templateName;
    /// Entries hidden above the view at the last update (-1: none yet).
    int _lastCulledAbove = -1;
    /// Rows that fit the view.
    int VisibleElementCount = 0;
    /// The scroll view (the same object's when not set).
    engine::ScrollRect* _scrollRect = nullptr;
    /// The spacer before the first row, made by Init.
    engine::LayoutElement* _spacer = nullptr;
    /// The row objects in display order.
    std::vector<BaseScrollRectElement*> _activeElements;
    /// Listening to the scroll view.
    bool Initialized = false;
    /// The spacer's object.
    engine::GameObject* spacerObject = nullptr;

    void Init() override;
    void UpdateElements(bool forceRebuild) override;
    void Disable() override;
    /// Destroys every row and the spacer, forgets every entry, and moves the content to its start.
    void Clear() override;
    void ForceReset() override;
    void OnForceBottom() override {}
    /// Stops the scroll movement and moves the content to show the last rows.
    void ForceBottom();
    /// Fills every row again with the entry it stands for (after entries changed in place).
    void RefreshVisible();

    float ElementSize() const override { return elementSize; }
    /// Number of row objects.
    int ActiveElementCount() const { return static_cast<int>(_activeElements.size()); }
    float SpaceBetweenElements() const { return spaceBetweenElements; }
    /// The entry index row `row` shows (-1 when out of range).
    int PlacementOf(int row) const;

    void OnDestroy() override { Disable(); }

protected:
    /// A new row object from the template (null when it cannot be made).
    virtual BaseScrollRectElement* MakeRow() = 0;
    /// Fills `row` with entry `placement`.
    virtual void SetupRow(BaseScrollRectElement& row, int placement) = 0;
    /// Fills row `row` with entry `placement` when both exist.
    void SetupRowAt(int row, int placement);
    /// Forgets every entry (Clear).
    virtual void ClearEntries() = 0;
    /// Makes the spacer when there is none; false when there already was one.
    bool MakeSpacer();

private:
    bool IsVertical() const;
    void InitializeElements(int required, int culled);
    void RepurposeElement(RepurposeMethod method, int culled);
    void RebindElements(int culled);
    engine::Handle<engine::ScrollRect> listenedTo_;
    int listener_ = 0;
};

}  // namespace arena
