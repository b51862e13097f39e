#pragma once
// The lobby chat of the menu scene.
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "ui/UiSeams.hpp"

namespace arena {

/// The lobby chat window (`GameComponents.chat`): sends lines through the session and shows the
/// lines the server relays while the window is open.
class Chat : public engine::Component {
public:
    /// The window's opening and closing (set by the scene).
    IWindow* _animationMotor = nullptr;
    /// The shown lines, oldest first.
    std::vector<std::string> messageData;
    /// One label per visible line (their number is authored).
    std::vector<TextBinding> messageText;
    /// The text input's content (the view writes it on every change).
    std::string inputChat;
    /// The send button's interactable flag.
    FlagBinding messageButton{false};
    /// The window is open.
    bool oppened = false;
    /// The last line sent.
    std::string lastMessage;

    /// Opens the window.
    void Open();
    /// Closes the window.
    void Close();
    /// End of editing: the send button is interactable exactly when the input has more than two letters.
    void OnFinishInput();
    /// Sends the input through the session, unless it equals the last line sent.
    void SendMessage();
    /// Shows a built line; ignored while the window is closed.
    void UpdateChat(const std::string& message);
};

}  // namespace arena
