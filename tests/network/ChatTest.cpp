// The lobby chat, the arena chat and match log panels, and the pooled chat list.
#include <gtest/gtest.h>

#include "NetworkTestSupport.hpp"
#include "network/ArenaChat.hpp"
#include "network/Chat.hpp"
#include "network/ChatElement.hpp"
#include "network/ChatList.hpp"
#include "network/NetworkClient.hpp"
#include "network/Room.hpp"

namespace arena::test {
namespace {
using engine::net::Value;

// Exercises the lobby chat, the arena panels and the pooled list. ChatTest logs in on
// construction, and the arena tests must also enter a room before they fetch the panel. Outgoing
// lines are judged by the calls recorded in net; incoming ones are given to the panel directly or
// arrive as server calls followed by a frame. The ChatList test needs no client and builds its own
// engine with three rows.
class ChatTest : public ScriptedClientTest {
protected:
    ChatTest() : ScriptedClientTest("chat") { LogIn(); }
};

TEST_F(ChatTest, LobbySendButtonNeedsMoreThanTwoLetters) {
    Chat* chat = w->LobbyChat();
    // The last entry is two accented letters in four UTF-8 bytes. It must stay disabled, so the
    // rule counts letters and not bytes.
    for (const auto& [text, enabled] : std::vector<std::pair<std::string, bool>>{
             {"", false}, {"a", false}, {"ab", false}, {"abc", true}, {"\xc3\xa9\xc3\xa9", false}}) {
        chat->inputChat = text;
        chat->OnFinishInput();
        EXPECT_EQ(chat->messageButton.Get(), enabled) << text;
    }
}

TEST_F(ChatTest, LobbyLineSentTwiceInARowGoesOnce) {
    Chat* chat = w->LobbyChat();
    chat->inputChat = "hello there";
    chat->SendMessage();
    // Nothing new is typed between the two calls, so this one sends nothing. With "again" the
    // total is 2, not 3.
    chat->SendMessage();
    chat->inputChat = "again";
    chat->SendMessage();
    ASSERT_EQ(net->Named("ServerMessage").size(), 2u);
    EXPECT_EQ(net->Named("ServerMessage")[0].args[0], Value("hello there"));
}

TEST_F(ChatTest, LobbyWindowShowsTheNewestLinesWhileOpen) {
    Chat* chat = w->LobbyChat();  // four labels
    // Lines that arrive while the window is closed are not collected, so they do not appear after
    // Open either.
    chat->UpdateChat("closed");
    EXPECT_TRUE(chat->messageData.empty());
    chat->Open();
    for (int i = 1; i <= 5; ++i) chat->UpdateChat("line" + std::to_string(i));
    // Five lines meet four labels, so line1 falls out and the first label shows the oldest line
    // left.
    EXPECT_EQ(chat->messageData, (std::vector<std::string>{"line2", "line3", "line4", "line5"}));
    EXPECT_EQ(chat->messageText[0].Text(), "line2");
    EXPECT_EQ(chat->messageText[3].Text(), "line5");
}

TEST_F(ChatTest, ArenaChatLimitsAndTheSizeRule) {
    EnterDefaultRoom();
    ArenaChat* chat = w->ArenaChatPanel();
    ASSERT_NE(chat, nullptr);
    // The text contains "size", which is enough to keep the whole line from being sent.
    chat->chat = "font size up";
    chat->EnviarMensagem();
    EXPECT_TRUE(net->Named("UpdateChat").empty());
    chat->chat = "hi all";
    chat->EnviarMensagem();
    ASSERT_EQ(net->Named("UpdateChat").size(), 1u);
    EXPECT_EQ(net->Named("UpdateChat")[0].view, 30u);

    for (int i = 1; i <= 7; ++i) chat->UpdateChat("c" + std::to_string(i));
    // Incoming lines follow the size rule too. The seven lines before it already pushed out c1;
    // had this one been accepted, the list would run from c3 to the tagged line.
    chat->UpdateChat("<size=40>x");
    EXPECT_EQ(chat->messageChatList.size(), 6u);
    EXPECT_EQ(chat->messageChatList.front(), "c2");
    EXPECT_EQ(chat->messageChatUIList[5].Text(), "c7");
    for (int i = 1; i <= 4; ++i) chat->UpdateLog("l" + std::to_string(i));
    // The log keeps three lines, so the fourth pushes out l1.
    EXPECT_EQ(chat->messageList, (std::vector<std::string>{"l2", "l3", "l4"}));
}

TEST_F(ChatTest, RoomLogLinesReachTheArenaPanels) {
    EnterDefaultRoom();
    ArenaChat* chat = w->ArenaChatPanel();
    // The third argument selects the wording: "#0" is shown as entering and "#1" as leaving.
    net->ServerCall(30, "UpdateLog", {Value("ann"), Value(""), Value("#0"), Value(0)});
    net->ServerCall(30, "UpdateLog", {Value("bo"), Value(""), Value("#1"), Value(0)});
    net->ServerCall(30, "UpdateLogSelf", {Value("me"), Value(""), Value(0), Value(4)});
    net->ServerCall(30, "UpdateChat", {Value("mod"), Value("hello"), Value(0), Value(0), Value(55)});
    // A frame runs so that the injected calls are handled before the panels are read.
    w->Frame();
    ASSERT_EQ(chat->messageList.size(), 3u);
    EXPECT_NE(chat->messageList[0].find("entered the room"), std::string::npos);
    EXPECT_NE(chat->messageList[1].find("left the room"), std::string::npos);
    // The 4 passed last to UpdateLogSelf comes back as the tag in the line.
    EXPECT_NE(chat->messageList[2].find("[#4]"), std::string::npos);
    EXPECT_NE(chat->messageList[2].find("joined the fight"), std::string::npos);
    ASSERT_EQ(chat->messageChatList.size(), 1u);
    EXPECT_NE(chat->messageChatList[0].find("[MOD]"), std::string::npos) << "privilege prefix";
    EXPECT_NE(chat->messageChatList[0].find("<color=#99FFFF>hello</color>"), std::string::npos);
}

TEST(ChatListTest, FollowsTheEndAndKeepsItsPool) {
    engine::Engine e;
    e.MakeCurrent();
    ChatList* list = e.CreateObject("List")->AddComponent<ChatList>();
    for (int i = 0; i < 3; ++i) list->rows.push_back(e.CreateObject("Row")->AddComponent<ChatElement>());
    list->Insert("a");
    EXPECT_EQ(list->rows[0]->messageText.Text(), "a");
    EXPECT_EQ(list->rows[1]->messageText.Text(), "");
    for (const char* l : {"b", "c", "d"}) list->Insert(l);
    // Four lines over three rows put the window at index 1, so the rows show b, c and d.
    EXPECT_EQ(list->FirstVisible(), 1u);
    EXPECT_EQ(list->rows[2]->messageText.Text(), "d");
    list->SetScrollPosition(1.0f);  // the reader scrolls to the oldest line
    EXPECT_EQ(list->rows[0]->messageText.Text(), "a");
    list->Insert("e");  // away from the end, but every row is in use: back to the end
    // The rows have moved to the end, yet the flag still records that the reader scrolled away.
    EXPECT_FALSE(list->onBottom);
    EXPECT_EQ(list->rows[2]->messageText.Text(), "e");
    // Together with a to e this makes 305 inserts. The list must hold kMaxLines of them, with the
    // newest in the last row.
    for (int i = 0; i < 300; ++i) list->Insert("x" + std::to_string(i));
    EXPECT_EQ(list->data.size(), ChatList::kMaxLines);
    EXPECT_EQ(list->rows[2]->messageText.Text(), "x299");
    // Each letter is one byte, so the cut must land exactly on the byte limit.
    list->rows[0]->Configure(std::string(2000, 'y'));
    EXPECT_EQ(list->rows[0]->messageText.Text().size(), ChatElement::kMaxRowBytes);
}

}  // namespace
}  // namespace arena::test
