#pragma once
// One row of the pooled chat list.
#include <string>

#include "platform/core/Component.hpp"
#include "ui/UiSeams.hpp"

namespace arena {

/// A chat row: a user name label and a message label.
class ChatElement : public engine::Component {
public:
    /// Longest text a row shows, in bytes (longer text is cut at a letter boundary).
    static constexpr size_t kMaxRowBytes = 512;

    TextBinding usernameText;
    TextBinding messageText;

    /// Shows a built rich-text line in the message label.
    void Configure(const std::string& data);
    /// Empties both labels (a pooled row not in use).
    void Clear();
};

}  // namespace arena
