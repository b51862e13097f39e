/*
 * Appends a line and redraws, checking whether the view was at the end before the longer content
 * changes the scroll fraction.
 */
#include "ui/TextPooledList.hpp"

#include <utility>

#include "platform/ui/ScrollRect.hpp"

namespace arena {

void TextPooledList::Insert(std::string line) {
    const bool atEnd = !_scrollRect || _scrollRect->verticalNormalizedPosition() <= 0.05f;
    elementData.push_back(std::move(line));
    UpdateElements(false);
    RefreshVisible();
    if (keepAtBottom || atEnd) OnForceBottom();
}

}  // namespace arena
