/*
 * Maps a fixed pool of rows onto a window of the stored lines; inserting or scrolling sets the
 * position, then redraws.
 */
#include "network/ChatList.hpp"

#include <algorithm>
#include <cmath>

#include "network/ChatElement.hpp"

namespace arena {

size_t ChatList::FirstVisible() const {
    const size_t hidden = data.size() > rows.size() ? data.size() - rows.size() : 0;
    return static_cast<size_t>(std::lround((1.0f - scrollPosition_) * static_cast<float>(hidden)));
}

void ChatList::Refresh() {
    const size_t first = FirstVisible();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i]) continue;
        if (first + i < data.size()) rows[i]->Configure(data[first + i]);
        else rows[i]->Clear();
    }
}

void ChatList::Insert(const std::string& line) {
    onBottom = scrollPosition_ <= 0.05f;
    data.push_back(line);
    while (data.size() > kMaxLines) data.erase(data.begin());
    if (onBottom || data.size() >= rows.size()) scrollPosition_ = 0.0f;
    Refresh();
}

void ChatList::SetScrollPosition(float position) {
    // NaN would pass through clamp, so non-finite input becomes 0.
    scrollPosition_ = std::isfinite(position) ? std::clamp(position, 0.0f, 1.0f) : 0.0f;
    Refresh();
}

}  // namespace arena
