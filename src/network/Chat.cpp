/*
 * Drives the lobby chat window: typed text goes out through the network client, and lines passed
 * to UpdateChat are shown while the window is open.
 */
#include "network/Chat.hpp"

#include "core/StaticComponents.hpp"
#include "network/ChatText.hpp"
#include "network/NetworkClient.hpp"
#include "web/WebText.hpp"

namespace arena {

void Chat::Open() {
    oppened = true;
    if (_animationMotor) _animationMotor->Open({});
}

void Chat::Close() {
    oppened = false;
    if (_animationMotor) _animationMotor->Close({});
}

void Chat::OnFinishInput() { messageButton.Set(LetterCount(inputChat) > 2); }

void Chat::SendMessage() {
    if (inputChat == lastMessage) return;
    lastMessage = inputChat;
    const std::string line = OutgoingChatText(inputChat);
    if (line.empty()) return;
    StaticComponents* s = StaticComponents::instance;
    if (s && s->networkClient) s->networkClient->NetworkMessage(line);
}

void Chat::UpdateChat(const std::string& message) {
    // Without labels the loop below would erase from an empty list, as 0 >= 0 holds. Otherwise the
    // label count is the limit: with four labels, a fifth line drops the first.
    if (!oppened || messageText.empty()) return;
    while (messageData.size() >= messageText.size()) messageData.erase(messageData.begin());
    messageData.push_back(message);
    for (size_t i = 0; i < messageText.size(); ++i) messageText[i].Set(i < messageData.size() ? messageData[i] : "");
}

}  // namespace arena
