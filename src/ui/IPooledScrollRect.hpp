#pragma once
// The operations every pooled scroll list offers.
#include <string>
#include <vector>

namespace arena {

/// A pooled scroll list, whatever its entry and row types.
class IPooledScrollRect {
public:
    virtual ~IPooledScrollRect() = default;
    /// Number of entries.
    virtual int ElementDataCount() const = 0;
    /// Length of one row along the scroll axis.
    virtual float ElementSize() const = 0;
    /// Destroys every row and the spacer and moves the content to the start.
    virtual void Clear() = 0;
    /// Fits the rows to the scroll position (rebuilding them all when forced).
    virtual void UpdateElements(bool forceRebuild) = 0;
    /// Starts listening to the scroll view (once until Disable).
    virtual void Init() = 0;
    /// Stops listening to the scroll view.
    virtual void Disable() = 0;
    /// Clear, Disable and UpdateElements.
    virtual void ForceReset() = 0;
    /// Keeps the view at the end (what that means is the concrete list's choice).
    virtual void OnForceBottom() = 0;
};

/// The typed operations of a pooled scroll list of TData entries shown by TElement rows.
template <class TData, class TElement>
class IPooledScrollRectOf {
public:
    virtual ~IPooledScrollRectOf() = default;
    /// Sets the sizes, the row template (an engine template name) and the entries, and starts.
    virtual void Init(float elementSize, float spaceBetweenElements, std::string templateName,
                      std::vector<TData> data) = 0;
    /// Adds an entry.
    virtual void Insert(TData data) = 0;
    /// Replaces entry `index`, redrawing its row when it is shown.
    virtual void Override(TData data, int index) = 0;
};

}  // namespace arena
