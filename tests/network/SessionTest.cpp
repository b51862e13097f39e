// The session with a scripted transport: login values, connection outcomes, room requests, scene
// changes on joining, leaving and losing the connection, and the routing of server objects.
#include <gtest/gtest.h>

#include "NetworkTestSupport.hpp"
#include "core/UserData.hpp"
#include "fighter/PlayerConfiguration.hpp"
#include "fighter/PlayerInstance.hpp"
#include "fighter/RPCS.hpp"
#include "network/Chat.hpp"
#include "network/NetworkClient.hpp"
#include "network/NetworkNames.hpp"
#include "network/NetworkSubsystem.hpp"
#include "network/Room.hpp"
#include "platform/core/Log.hpp"

namespace arena::test {
namespace {
using engine::net::Value;
using engine::net::Values;

// Each test plays the server by hand: ServerCall and Push queue what the server says, a frame lets
// the client act on it, and net->sent and net->connects hold what the client sent back.
class SessionTest : public ScriptedClientTest {
protected:
    // The log sink is reached through a shared accessor, so lines from an earlier test could
    // satisfy a later Contains check if it were not cleared here.
    SessionTest() : ScriptedClientTest("unit") { engine::LogSink::Current().Clear(); }

    /// Connects and completes the login.
    void Login() {
        client().Connect({"127.0.0.1", 7777}, [this] { ++successes; }, [this] { ++failures; });
        // The 3 is the coin rate that comes with the welcome; tests that check the rate after
        // Login rely on it.
        net->AcceptLogin(3);
        w->Frame();
    }
    /// Lets the server place the player in a room, loads the arena and joins the group.
    void EnterArena(const RoomProps& room) {
        // The room travels as JSON text, the same form the client has to parse before it loads the
        // arena.
        net->ServerCall(engine::net::kSessionView, "Grid_ConnectedToRoom", {Value(room.ToJsonText())});
        w->Frame();  // the arena loads at the end of this frame
        // This must follow the frame that loads the arena, because the arena's probe is what
        // records the two numbers, as "score 2 4".
        net->ServerCall(engine::net::kSessionView, "Grid_PlayerJoinedGroup", {Value(2), Value(4)});
        w->Frame();
    }
    NetworkClient& client() { return *w->client; }
    // Group 12 is the number to look for elsewhere: it comes back in the ConnectRoom arguments and
    // in the arena's configuration.
    static RoomProps SomeRoom() {
        RoomProps r;
        r.roomName = "den";
        r.roomGameMode = "O";
        r.roomMatch = "TM";
        r.roomCharacterType = "A";
        r.groupID = 12;
        r.roomMaxPlayers = 4;
        r.roomCanFly = true;
        r.roomGameType = "N";
        return r;
    }

    // Counters rather than flags, so a callback that runs twice is noticed.
    int successes = 0, failures = 0;
};

TEST_F(SessionTest, LoginValuesCarryTheSessionTicketAndTheProfile) {
    // Signing in has to come before Login, since the values are gathered when the connection is
    // started.
    w->SignIn("ada", "TICKET-123", 45, 7);
    w->profile->SetCoinRate(1);
    Login();
    ASSERT_EQ(net->connects.size(), 1u);
    const Values& v = net->connects[0].login;
    // The login is a bare list in which only the position tells values apart. The 45 and 7 given
    // to SignIn must arrive at indexes 2 and 5, and because they differ, a swap would fail.
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0], Value("1"));
    EXPECT_EQ(v[1], Value("ada"));
    EXPECT_EQ(v[2], Value(45));
    EXPECT_EQ(v[3], Value("TICKET-123"));
    EXPECT_EQ(v[4], Value(w->profile->NicknameColor()));
    EXPECT_EQ(v[5], Value(7));
    // The ticket travels among the login values, and the connection's own password stays empty.
    EXPECT_EQ(net->connects[0].password, "");
}

TEST_F(SessionTest, AGuestLogsInWithAnEmptyTicket) {
    Login();
    ASSERT_EQ(net->connects.size(), 1u);
    // With no sign-in the slots are still filled, with empty text and 0, so the values behind them
    // keep their positions.
    EXPECT_EQ(net->connects[0].login[3], Value(""));
    EXPECT_EQ(net->connects[0].login[2], Value(0));
}

TEST_F(SessionTest, SuccessWaitsForTheServerWelcomeAndStoresTheCoinRate) {
    client().Connect({"127.0.0.1", 7777}, [this] { ++successes; }, [this] { ++failures; });
    // The steps are played one by one instead of through AcceptLogin, so that the test can look
    // between the transport connecting and the server's welcome.
    net->connecting = false;
    net->connected = true;
    net->Push(engine::net::ConnectedEvent{5});
    w->Frame();
    EXPECT_TRUE(client().isConnected);
    // The transport is up, but the caller is not told yet: success waits for ConectadoComSucesso.
    EXPECT_EQ(successes, 0);
    net->ServerCall(engine::net::kSessionView, "ConectadoComSucesso", {Value(3)});
    w->Frame();
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(w->profile->CoinRate(), 3);
    // A later coin event replaces the stored rate rather than adding to it: 3 becomes 8, not 11.
    net->ServerCall(engine::net::kSessionView, "CoinEventFeedback", {Value(8)});
    w->Frame();
    EXPECT_EQ(w->profile->CoinRate(), 8);
}

TEST_F(SessionTest, EveryConnectionFailureReachesTheFailCallback) {
    using engine::net::FailCode;
    for (FailCode code : {FailCode::FailedToConnect, FailCode::ServerFull, FailCode::VersionMismatch,
                          FailCode::LoginRejected, FailCode::InvalidPassword}) {
        SCOPED_TRACE(static_cast<int>(code));
        // Reset on each pass so that the 1 below belongs to this code alone. The successes are not
        // reset, so the check at the end covers every attempt.
        failures = 0;
        client().Connect({"127.0.0.1", 7777}, [this] { ++successes; }, [this] { ++failures; });
        net->connecting = false;
        net->Push(engine::net::ConnectFailedEvent{code, {}});
        w->Frame();
        EXPECT_EQ(failures, 1);
        EXPECT_FALSE(client().IsConnected());
    }
    // A connect that cannot start fails at once, and so does a session lost before the welcome.
    failures = 0;
    // With the transport refusing to start, the fail callback runs inside Connect itself: no frame
    // lies between the call and the check.
    net->refuseConnect = true;
    client().Connect({"127.0.0.1", 7777}, [this] { ++successes; }, [this] { ++failures; });
    EXPECT_EQ(failures, 1);
    net->refuseConnect = false;
    client().Connect({"127.0.0.1", 7777}, [this] { ++successes; }, [this] { ++failures; });
    net->connecting = false;
    net->connected = true;
    net->Push(engine::net::ConnectedEvent{5});
    // Both events are waiting when the frame runs. The connected event alone does not count as
    // success, so the loss that follows still goes to the fail callback, giving 1 + 1 = 2.
    net->Push(engine::net::DisconnectedEvent{engine::net::DisconnectReason::LostConnection, {}});
    w->Frame();
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(successes, 0);
}

TEST_F(SessionTest, RoomRequestsByCategory) {
    std::vector<std::string> answers;
    // Offline, the callback runs before GetRoomData returns, and no request is sent that could
    // never be answered.
    client().GetRoomData("Open", [&](const std::string& t) { answers.push_back(t); });
    ASSERT_EQ(answers, std::vector<std::string>{""}) << "not connected: answered at once with an empty list";
    EXPECT_TRUE(net->sent.empty());

    Login();
    // Pairs a category with the server call it must cause. An empty call means that nothing may be
    // sent for that category.
    const std::vector<std::pair<std::string, std::string>> table{
        {"Open", "OpenServerList"}, {"Private", "PrivateServerList"}, {"Aposta", "BetServerList"}, {"Other", ""}};
    for (const auto& [category, call] : table) {
        // Drops what the login or the previous category sent, so that a size of 1 counts this
        // request only.
        net->sent.clear();
        client().GetRoomList(category);
        if (call.empty()) {
            EXPECT_TRUE(net->sent.empty()) << category;
        } else {
            ASSERT_EQ(net->sent.size(), 1u) << category;
            EXPECT_EQ(net->sent[0].method, call);
            EXPECT_EQ(net->sent[0].view, engine::net::kSessionView);
        }
    }
    // Online, the callback is kept until the server's ServerList call, whose text is handed over
    // as it came.
    client().GetRoomData("Open", [&](const std::string& t) { answers.push_back(t); });
    net->ServerCall(engine::net::kSessionView, "ServerList", {Value("[]")});
    w->Frame();
    EXPECT_EQ(answers.back(), "[]");
}

TEST_F(SessionTest, JoiningSendsThePasswordAndRefusalsReachTheCaller) {
    Login();
    // Declared before the callback that captures it by reference, because that callback runs in a
    // later frame.
    std::string refusal;
    client().ConnectRoom(SomeRoom(), "abc", [&](const std::string& code) { refusal = code; });
    ASSERT_EQ(net->Named("ConnectRoom").size(), 1u);
    // The room is asked for by its groupID, 12, followed by the password; the rest of the record
    // is not sent.
    EXPECT_EQ(net->Named("ConnectRoom")[0].args, (Values{Value(12), Value("abc")}));
    // A refusal comes as a general Error call, and its code reaches the ConnectRoom callback
    // unchanged.
    net->ServerCall(engine::net::kSessionView, "Error", {Value("#05")});
    w->Frame();
    EXPECT_EQ(refusal, "#05");
}

TEST_F(SessionTest, EnteringAndLeavingAMatch) {
    Login();
    EnterArena(SomeRoom());
    EXPECT_EQ(w->e.activeScene().name, "Multiplayer");
    // The whole record is compared, so a field lost in writing or reading the JSON would show up
    // here.
    EXPECT_EQ(client().roomData, SomeRoom());
    ArenaProbe* arena = w->Arena();
    ASSERT_NE(arena, nullptr);
    ASSERT_TRUE(arena->configured.has_value());
    EXPECT_EQ(arena->configured->groupID, 12);
    // The client sends this itself once the room's scene is entered; the test never asks for it.
    // Exactly one is expected, so the join must not be repeated in later frames.
    EXPECT_EQ(net->Named("JoinPlayerToGroup").size(), 1u);
    EXPECT_TRUE(client().isPlaying);
    EXPECT_TRUE(arena->Saw("score 2 4"));
    EXPECT_TRUE(arena->Saw("ready"));

    // A pending timed task (a defeat-screen timer, say) must not survive the match.
    bool timerRan = false;
    // The flag is a parameter, not a capture. A coroutine's captures live in the lambda object,
    // here a temporary gone after this statement, while parameters are kept in the coroutine's own
    // frame. Capturing timerRan would leave the resumed task reading a dead object.
    w->client->StartTask([](bool& ran) -> engine::Task {
        co_await engine::WaitSeconds(0.5f);
        ran = true;
    }(timerRan));
    // Leaving takes two steps: the client sends its request, then the server's callback confirms
    // it. The scene and isPlaying are checked after both.
    client().AbandonarPartida();
    EXPECT_EQ(net->Named("AbandonarPartida").size(), 1u);
    net->ServerCall(engine::net::kSessionView, "AbandonarPartidaCallback", {Value(0)});
    // The frames give the half-second wait time to run out, so a task that outlived the match
    // would set the flag.
    w->Frames(60);
    EXPECT_FALSE(timerRan);
    EXPECT_FALSE(client().isPlaying);
    EXPECT_EQ(w->e.activeScene().name, "Game");
}

TEST_F(SessionTest, AnUnreadableRoomRecordLeavesTheRoomInsteadOfLoadingTheArena) {
    Login();
    // The record has no closing brace and cannot be parsed. The server has already placed the
    // player in the room by then, so the client must ask to leave rather than just ignore the
    // call.
    net->ServerCall(engine::net::kSessionView, "Grid_ConnectedToRoom", {Value("{\"N\":\"x\"")});
    w->Frames(2);
    EXPECT_EQ(w->e.activeScene().name, "Game");
    EXPECT_EQ(net->Named("AbandonarPartida").size(), 1u);
}

TEST_F(SessionTest, LosingTheConnectionInAMatchReturnsToTheSceneAtIndexOne) {
    Login();
    EnterArena(SomeRoom());
    // The transport's state is changed along with the event, so that both tell the client the same
    // thing.
    net->connected = false;
    net->Push(engine::net::DisconnectedEvent{engine::net::DisconnectReason::LostConnection, {}});
    // A scene asked for during a frame is loaded at its end, so the second frame runs in the new
    // scene.
    w->Frames(2);
    EXPECT_FALSE(client().isPlaying);
    EXPECT_FALSE(client().isConnected);
    EXPECT_EQ(w->e.activeScene().buildIndex, 1);
}

TEST_F(SessionTest, LobbyLinesAreShownOnlyInTheMenuWithTheWindowOpenAndEscaped) {
    Login();
    Chat* chat = w->LobbyChat();
    ASSERT_NE(chat, nullptr);
    // This line arrives while the window is closed. It is dropped, not saved: after opening, the
    // count below is 1, not 2.
    net->ServerCall(engine::net::kSessionView, "ReceiveMessage", {Value("bo"), Value(""), Value("early"), Value(0)});
    w->Frame();
    EXPECT_TRUE(chat->messageData.empty()) << "the window was closed";
    chat->Open();
    net->ServerCall(engine::net::kSessionView, "ReceiveMessage",
                    {Value("<b>bo"), Value(""), Value("<color=red>hi"), Value(0)});
    w->Frame();
    ASSERT_EQ(chat->messageData.size(), 1u);
    const std::string& line = chat->messageData[0];
    // Markup must not survive intact in the sender's name or in the text, while the plain word
    // "hi" must still be readable.
    EXPECT_EQ(line.find("<color=red>hi"), std::string::npos) << line;
    EXPECT_EQ(line.find("<b>"), std::string::npos) << line;
    EXPECT_NE(line.find("hi"), std::string::npos);
    EXPECT_EQ(chat->messageText[0].Text(), line);
}

TEST_F(SessionTest, MalformedServerCallsAreDroppedWithALogLine) {
    Login();
    // Three ways to be malformed: a known call with text where a number belongs, an unknown
    // method, and an unknown view.
    net->ServerCall(engine::net::kSessionView, "ConectadoComSucesso", {Value("three")});
    net->ServerCall(engine::net::kSessionView, "NoSuchCall", {});
    net->ServerCall(99, "Whatever", {});
    w->Frame();
    // Still the 3 from Login, so the bad argument did not overwrite it with a default.
    EXPECT_EQ(w->profile->CoinRate(), 3);
    EXPECT_TRUE(engine::LogSink::Current().Contains("dropped"));
}

TEST_F(SessionTest, ServerObjectsAreBuiltOnlyFromNetworkTemplates) {
    Login();
    EnterArena(SomeRoom());
    NetworkSubsystem& sub = *w->client->Net();
    // Runs a frame after every object, so each is handled alone and in the order written.
    auto create = [&](engine::net::ViewId view, const std::string& tmpl, Values data, bool mine = false) {
        net->Push(engine::net::ObjectCreatedEvent{view, 5, mine, tmpl, std::move(data), ""});
        w->Frame();
    };
    create(20, "Static Components", {});
    create(21, "NoSuchTemplate", {});
    // "Room" is a usable template, as view 22 shows below, yet this request must build nothing.
    create(3, "Room", {Value(1)});
    EXPECT_EQ(sub.CreatedViewCount(), 0u);

    create(22, "Room", {Value(12)});
    ASSERT_NE(Room::instance, nullptr);
    // The room's view number is kept for the remote calls, so it has to be the one the server
    // gave.
    EXPECT_EQ(RPCS::roomViewId, 22u);

    const std::string record = UserNetworkData("hero", 1, 0, 0).ToJsonText();
    const std::string upgrades = R"([{"Type":0,"Value":0.0},{"Type":1,"Value":0.0},{"Type":2,"Value":0.0}])";
    create(23, "FighterReplica",
           {Value("bo"), Value(8), Value("T1"), Value(record), Value(upgrades), Value(0), Value(0), Value(3), Value(1),
            Value(1)});
    // The object is still created, so two fighters are counted, but one value is too few to
    // configure it.
    create(24, "FighterReplica", {Value("short")});
    ASSERT_EQ(w->Fighters().size(), 2u);
    PlayerInstance* bo = w->Fighters()[0];
    EXPECT_EQ(bo->gameObject().name(), "bo");
    EXPECT_EQ(bo->NetworkID(), 8);
    EXPECT_TRUE(bo->Configuration()->Configured());
    EXPECT_FALSE(w->Fighters()[1]->Configuration()->Configured()) << "incomplete creation data configures nothing";

    // Views are destroyed by number: 23 is the first fighter, so the bo pointer must not be used
    // after this frame.
    net->Push(engine::net::ObjectDestroyedEvent{23});
    w->Frame();
    EXPECT_EQ(w->Fighters().size(), 1u);
}

}  // namespace
}  // namespace arena::test
