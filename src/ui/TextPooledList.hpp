#pragma once
// A pooled scroll list of rich-text lines (logs, chat-like panels, long lists of labels).
#include <string>
#include <vector>

#include "ui/PooledScrollRect.hpp"
#include "ui/TextListRow.hpp"

namespace arena {

/// A pooled list of text lines. Insert appends a line and, when the view was at the end (or
/// keepAtBottom is set), keeps it there. Lines are rich text: player text must be escaped.
class TextPooledList : public PooledScrollRect<std::string, TextListRow> {
public:
    /// Scrolls to the end after every Insert.
    bool keepAtBottom = false;

    using PooledScrollRect<std::string, TextListRow>::Init;
    /// Appends a line; follows it when the view was at (or near) the end.
    void Insert(std::string line) override;
    /// Scrolls to the end.
    void OnForceBottom() override { ForceBottom(); }
};

}  // namespace arena
