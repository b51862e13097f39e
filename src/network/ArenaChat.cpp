/*
 * Keeps two bounded line lists, chat and log, in step with their labels, and passes typed text to
 * the current room.
 */
#include "network/ArenaChat.hpp"

#include "network/ChatText.hpp"
#include "network/Room.hpp"

namespace arena {
namespace {

// Drops lines from the front until one place is free, so a seventh chat line pushes out the first.
// `max` must be at least 1, or the loop would erase from an empty list.
void Push(std::vector<std::string>& lines, size_t max, const std::string& line, std::vector<TextBinding>& labels) {
    while (lines.size() >= max) lines.erase(lines.begin());
    lines.push_back(line);
    for (size_t i = 0; i < labels.size(); ++i) labels[i].Set(i < lines.size() ? lines[i] : "");
}

}  // namespace

void ArenaChat::EnviarMensagem() {
    if (chat.find("size") != std::string::npos) return;
    const std::string line = OutgoingChatText(chat);
    if (line.empty()) return;
    if (Room* room = Room::instance) room->ChatMessage(line);
}

void ArenaChat::UpdateChat(const std::string& message) {
    if (message.find("size") != std::string::npos) return;
    Push(messageChatList, kMaxChatLines, message, messageChatUIList);
}

void ArenaChat::UpdateLog(const std::string& message) { Push(messageList, kMaxLogLines, message, messageUIList); }

}  // namespace arena
