#pragma once
// A scrolling list of chat lines drawn with a fixed pool of rows.
#include <string>
#include <vector>

#include "platform/core/Component.hpp"

namespace arena {

class ChatElement;

/// The pooled chat list: holds the lines, shows a window of them in its rows, and keeps itself
/// scrolled to the newest line while it was there. The scroll position is normalised as a scroll
/// view's vertical position: 1 at the oldest line, 0 at the newest.
class ChatList : public engine::Component {
public:
    /// Most lines kept; older lines are dropped first.
    static constexpr size_t kMaxLines = 200;

    /// The rows (a fixed pool, set by the scene).
    std::vector<ChatElement*> rows;
    /// The lines, oldest first.
    std::vector<std::string> data;
    /// The list was at (or near) its end when the last line arrived.
    bool onBottom = true;

    /// Appends a line, refreshes the rows and keeps the list at its end when it was there or the
    /// rows are all in use.
    void Insert(const std::string& line);
    /// Sets the scroll position (the view's drag or wheel), clamped to 0..1, and refreshes.
    void SetScrollPosition(float position);
    /// The scroll position.
    float ScrollPosition() const { return scrollPosition_; }
    /// Index of the line in the first row.
    size_t FirstVisible() const;
    /// Shows the lines of the current window in the rows.
    void Refresh();

private:
    float scrollPosition_ = 0.0f;
};

}  // namespace arena
