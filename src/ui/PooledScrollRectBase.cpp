/*
 * Works out from the scroll position which slice of the entries is in view and keeps just enough
 * row objects to show it. Init attaches a scroll listener, and each scroll event then runs
 * UpdateElements, which sizes the content, counts the entries above the view, stretches the spacer
 * to stand for them, and rebuilds, recycles or refills the rows. _lastCulledAbove and
 * _activeElements carry the result to the next update: row i stands for entry _lastCulledAbove +
 * i. After Disable, scrolling has no effect until Init runs again. Derived classes supply the
 * entry count, the row objects and their filling.
 */
#include "ui/PooledScrollRectBase.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/LayoutElement.hpp"
#include "platform/ui/ScrollRect.hpp"
#include "platform/ui/UIRect.hpp"
#include "ui/BaseScrollRectElement.hpp"

namespace arena {
namespace {

// Touches only the scroll axis; the other minimum keeps its value.
void SetLength(engine::LayoutElement& le, bool vertical, float length) {
    if (vertical)
        le.minHeight = length;
    else
        le.minWidth = length;
}

}  // namespace

// Without a scroll view the answer is vertical.
bool PooledScrollRectBase::IsVertical() const { return !_scrollRect || _scrollRect->vertical; }

// The flag is raised first and lowered again on failure, so Init can be retried once a scroll view
// with a content exists.
void PooledScrollRectBase::Init() {
    if (Initialized) return;
    Initialized = true;
    if (!_scrollRect) _scrollRect = gameObject().GetComponent<engine::ScrollRect>();
    if (!_scrollRect || !_scrollRect->content) {
        engine::Debug::LogError("pooled list \"" + gameObject().name() + "\" has no scroll view with a content");
        Initialized = false;
        return;
    }
    // Disable leaves the spacer in place, so this message also appears on an Init that follows it.
    if (!MakeSpacer()) engine::Debug::Log("_spacer not null");
    if (_scrollRect->onValueChanged.listenerCount() > 0) engine::Debug::LogError("Multiples events on scroll");
    // The listener holds a handle instead of a bare this, so an event arriving after the list is
    // destroyed does nothing.
    engine::Handle<PooledScrollRectBase> self(this);
    listener_ = _scrollRect->onValueChanged.AddListener([self](engine::Vector2) {
        if (self) self->UpdateElements(false);
    });
    // Remembered apart from _scrollRect so that Disable takes the listener off the same view it
    // was added to, even if _scrollRect has been reassigned or that view is gone.
    listenedTo_ = engine::Handle<engine::ScrollRect>(_scrollRect);
    if (ElementDataCount() > 0) UpdateElements(false);
}

bool PooledScrollRectBase::MakeSpacer() {
    if (_spacer || !_scrollRect || !_scrollRect->content) return false;
    spacerObject = engine().CreateObject("Spacer");
    spacerObject->AddComponent<engine::UIRect>();
    _spacer = spacerObject->AddComponent<engine::LayoutElement>();
    // A provisional length; UpdateElements replaces it with the length of the culled entries.
    SetLength(*_spacer, IsVertical(), 100.0f);
    spacerObject->transform().SetParent(&_scrollRect->content->transform(), false);
    // The spacer must stay the first child, since its length is what pushes the rows down to their
    // place in the content.
    spacerObject->GetComponent<engine::UIRect>()->SetSiblingIndex(0);
    return true;
}

void PooledScrollRectBase::Disable() {
    if (engine::ScrollRect* scroll = listenedTo_.get(); scroll && listener_) scroll->onValueChanged.RemoveListener(listener_);
    listenedTo_.reset();
    listener_ = 0;
    Initialized = false;
}

// Example with elementSize 50, no spacing, a view of 220 and 20 entries: 5 rows fit (4.4 rounded
// up), so 6 are kept. Halfway down, floor(0.5 * 15) = 7 entries are culled, the spacer is 350 long
// and the rows show entries 7 to 12.
void PooledScrollRectBase::UpdateElements(bool forceRebuild) {
    if (!_scrollRect) _scrollRect = gameObject().GetComponent<engine::ScrollRect>();
    if (!_scrollRect || !_scrollRect->content) return;
    const bool vertical = IsVertical();
    const int n = ElementDataCount();
    engine::UIRect* content = _scrollRect->content;

    // 1. The content is as long as every entry, plus the spacing of the rows that exist.
    const float length = elementSize * static_cast<float>(n) +
                         static_cast<float>(ActiveElementCount()) * std::trunc(spaceBetweenElements);
    engine::Vector2 size = content->size();
    if (vertical)
        size.y = length;
    else
        size.x = length;
    content->SetSize(size);

    // 2. Rows that fit the view.
    engine::UIRect* view = _scrollRect->viewport ? _scrollRect->viewport : gameObject().GetComponent<engine::UIRect>();
    const float viewLength = view ? (vertical ? view->size().y : view->size().x) : 0.0f;
    const float step = elementSize + 2.0f * spaceBetweenElements;
    // A step of zero or less would make the division meaningless; no rows count as fitting then,
    // and at most one row is kept.
    VisibleElementCount = step > 0.0f ? static_cast<int>(std::ceil(viewLength / step)) : 0;

    // 3-4. Entries scrolled out above.
    float fraction = vertical ? 1.0f - _scrollRect->verticalNormalizedPosition()
                              : _scrollRect->horizontalNormalizedPosition();
    // std::clamp lets NaN through, and converting NaN to int is undefined, so it is replaced
    // first.
    if (!std::isfinite(fraction)) fraction = 0.0f;
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    int culled = static_cast<int>(std::floor(fraction * static_cast<float>(n - VisibleElementCount)));
    // The upper bound keeps the extra row on a real entry: with 20 entries and 5 fitting, the very
    // end gives 15, cut to 14, so six rows show 14 to 19. A list shorter than the view gives 0.
    culled = std::clamp(culled, 0, std::max(0, n - VisibleElementCount - 1));

    // 5. The spacer stands for them (a list rebuilt after Clear gets a new one).
    MakeSpacer();
    if (_spacer) SetLength(*_spacer, vertical, elementSize * static_cast<float>(culled));

    // 6-7. The rows.
    const int required = std::min(VisibleElementCount + 1, n);
    const int rows = ActiveElementCount();
    // When neither number has changed and no rebuild is forced, the rows are left alone, so an
    // entry changed in place is not redrawn here.
    if (required != rows || culled != _lastCulledAbove) {
        if (forceRebuild || required != rows)
            InitializeElements(required, culled);
        else if (std::abs(culled - _lastCulledAbove) == 1)
            RepurposeElement(_lastCulledAbove >= culled ? RepurposeMethod::BottomGoesToTop
                                                        : RepurposeMethod::TopGoesToBottom,
                             culled);
        else
            RebindElements(culled);  // a jump of several rows: every row takes its new entry
    } else if (forceRebuild) {
        InitializeElements(required, culled);
    }
    // Stored only after the rows are handled, because the choice above compares against the
    // previous value.
    _lastCulledAbove = culled;
}

void PooledScrollRectBase::InitializeElements(int required, int culled) {
    for (BaseScrollRectElement* row : _activeElements)
        if (row) engine().Destroy(&row->gameObject());
    _activeElements.clear();
    const int n = ElementDataCount();
    engine::Transform* content = &_scrollRect->content->transform();
    const bool vertical = IsVertical();
    for (int i = 0; i < required && culled + i < n; ++i) {
        BaseScrollRectElement* row = MakeRow();
        // Stops at the first row that cannot be made. The count then stays below what is required,
        // so the next update tries the whole build again.
        if (!row) break;
        row->isVertical = vertical;
        engine::GameObject& obj = row->gameObject();
        obj.transform().SetParent(content, false);
        engine::LayoutElement* le = obj.GetComponent<engine::LayoutElement>();
        if (!le) le = obj.AddComponent<engine::LayoutElement>();
        SetLength(*le, vertical, elementSize);
        SetupRow(*row, culled + i);
        _activeElements.push_back(row);
    }
}

// Expects `culled` to differ by one from the last update and the row count to be unchanged; then
// only the moved row needs new content.
void PooledScrollRectBase::RepurposeElement(RepurposeMethod method, int culled) {
    const int rows = ActiveElementCount();
    // Reached with no rows after Clear: the last count is -1, and an empty list gives 0, a
    // difference of one.
    if (rows == 0) return;
    if (method == RepurposeMethod::BottomGoesToTop) {
        BaseScrollRectElement* row = _activeElements.back();
        _activeElements.pop_back();
        _activeElements.insert(_activeElements.begin(), row);
        if (rows > 1) {
            engine::UIRect* second = _activeElements[1]->gameObject().GetComponent<engine::UIRect>();
            engine::UIRect* moved = row->gameObject().GetComponent<engine::UIRect>();
            // Taking the index of the former first row puts the moved one before it but still
            // after the spacer.
            if (second && moved) moved->SetSiblingIndex(second->GetSiblingIndex());
        }
        SetupRow(*row, culled);
    } else {
        BaseScrollRectElement* row = _activeElements.front();
        _activeElements.erase(_activeElements.begin());
        _activeElements.push_back(row);
        if (rows > 1) {
            engine::UIRect* beforeLast = _activeElements[static_cast<size_t>(rows - 2)]->gameObject().GetComponent<engine::UIRect>();
            engine::UIRect* moved = row->gameObject().GetComponent<engine::UIRect>();
            // Taken out from before it, the row lands just after it at its current index.
            if (beforeLast && moved) moved->SetSiblingIndex(beforeLast->GetSiblingIndex());
        }
        // With six rows showing 7 to 12 and culled now 8, the moved row gets 8 + 6 - 1 = 13.
        SetupRow(*row, culled + rows - 1);
    }
}

void PooledScrollRectBase::RebindElements(int culled) {
    for (int i = 0; i < ActiveElementCount(); ++i) SetupRowAt(i, culled + i);
}

void PooledScrollRectBase::RefreshVisible() {
    // Before the first update, and after Clear, no row stands for an entry.
    if (_lastCulledAbove < 0) return;
    RebindElements(_lastCulledAbove);
}

void PooledScrollRectBase::SetupRowAt(int row, int placement) {
    // Entries may have been removed since the last update; a row whose entry is gone keeps its old
    // content instead of reading past the list.
    if (row < 0 || row >= ActiveElementCount() || placement < 0 || placement >= ElementDataCount()) return;
    if (BaseScrollRectElement* r = _activeElements[static_cast<size_t>(row)]) SetupRow(*r, placement);
}

int PooledScrollRectBase::PlacementOf(int row) const {
    if (row < 0 || row >= ActiveElementCount() || _lastCulledAbove < 0) return -1;
    return _lastCulledAbove + row;
}

void PooledScrollRectBase::Clear() {
    for (BaseScrollRectElement* row : _activeElements)
        if (row) engine().Destroy(&row->gameObject());
    _activeElements.clear();
    if (spacerObject) engine().Destroy(spacerObject);
    spacerObject = nullptr;
    _spacer = nullptr;
    // Marks that no update has happened, so PlacementOf answers -1 and RefreshVisible does nothing
    // until the next one.
    _lastCulledAbove = -1;
    ClearEntries();
    if (_scrollRect) {
        _scrollRect->StopMovement();
        if (_scrollRect->content) _scrollRect->content->anchoredPosition.y = 0.0f;
    }
}

// The final update runs on an empty list and makes a fresh spacer. The scroll listener stays off
// until Init is called.
void PooledScrollRectBase::ForceReset() {
    Clear();
    Disable();
    UpdateElements(false);
}

void PooledScrollRectBase::ForceBottom() {
    if (!_scrollRect || !_scrollRect->content) return;
    _scrollRect->StopMovement();
    const float n = static_cast<float>(ElementDataCount());
    const float rows = static_cast<float>(ActiveElementCount());
    const float y = elementSize * n - elementSize * (rows - 2.0f) + elementSize * (rows - 2.0f) * spaceBetweenElements;
    _scrollRect->content->anchoredPosition.y = y;
}

}  // namespace arena
