#pragma once
// The arena's chat and match log panels.
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "ui/UiSeams.hpp"

namespace arena {

/// The arena chat (`ArenaComponents.arenaChat`): sends lines through the room object and shows the
/// room's chat lines (at most 6) and the match log (at most 3).
class ArenaChat : public engine::Component {
public:
    /// Most chat lines held.
    static constexpr size_t kMaxChatLines = 6;
    /// Most log lines held.
    static constexpr size_t kMaxLogLines = 3;

    /// The text input's content (the view writes it on every change).
    std::string chat;
    /// True while the input accepts typing (the view sets it on focus changes).
    bool chatFocused = false;
    /// The match log, oldest first.
    std::vector<std::string> messageList;
    /// One label per log line.
    std::vector<TextBinding> messageUIList;
    /// The chat lines, oldest first.
    std::vector<std::string> messageChatList;
    /// One label per chat line.
    std::vector<TextBinding> messageChatUIList;

    /// Sends the input through the room object, unless it contains "size".
    void EnviarMensagem();
    /// True while the input accepts typing.
    bool IsChatFocused() const { return chatFocused; }
    /// Shows a built chat line (a line containing "size" is ignored).
    void UpdateChat(const std::string& message);
    /// Shows a built log line.
    void UpdateLog(const std::string& message);
};

}  // namespace arena
