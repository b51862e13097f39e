// The menu dialogs over a scripted transport: server choice, room list pages and slots, the
// password window and join refusals, and the room-creation steps.
#include <gtest/gtest.h>

#include "NetworkTestSupport.hpp"
#include "core/UserData.hpp"
#include "network/CreateRoomChoice.hpp"
#include "network/NetworkClient.hpp"
#include "network/NetworkRoomList.hpp"
#include "network/NetworkRoomSlot.hpp"
#include "network/NetworkServerChoice.hpp"

namespace arena::test {
namespace {
using engine::net::Value;

// The id decides the rest, so tests can work out what to expect: room 1 is "room1", a "DM" without
// flying, and room 2 is "room2", a "TM" with flying. Each has 3 of 10 players.
RoomProps MakeRoom(int id, const std::string& password = "", const std::string& type = "A",
                   const std::string& mode = "O") {
    RoomProps r;
    r.roomName = "room" + std::to_string(id);
    r.roomPassword = password;
    r.roomGameMode = mode;
    r.roomMatch = id % 2 ? "DM" : "TM";
    r.roomCharacterType = type;
    r.groupID = id;
    r.roomMaxPlayers = 10;
    r.roomCurrentPlayers = 3;
    r.roomCanFly = id % 2 == 0;
    r.roomGameType = "N";
    return r;
}

// The room list travels as one string argument holding a JSON array; no rooms give "[]".
std::string ListText(const std::vector<RoomProps>& rooms) {
    engine::Json a = engine::Json::array();
    for (const auto& r : rooms) a.push_back(r.ToJson());
    return a.dump();
}

// The room list and the server choice share one notice, as the list reaches its connection through
// the server choice. Tests therefore read the latest message from `notice` whichever dialog raised
// it.
class DialogsTest : public ScriptedClientTest {
protected:
    DialogsTest() : ScriptedClientTest("dialogs") {
        engine::GameObject* go = w->e.CreateObject("Dialogs");
        servers = go->AddComponent<NetworkServerChoice>();
        // A single entry with a single host is what lets Open connect without showing the server
        // window.
        servers->hostConfig = {HostConfig{"Local", "", {Host{"127.0.0.1", 7777}}}};
        servers->notice = &notice;
        servers->window = &serverWindow;
        servers->onlinebutton = {&onlineButton};
        list = go->AddComponent<NetworkRoomList>();
        list->window = &listWindow;
        list->notice = &notice;
        list->serverChoice = servers;
        // Four slots make a page of four rooms; the page numbers expected by the tests follow from
        // this.
        for (int i = 0; i < 4; ++i) list->slotData.push_back(w->e.CreateObject("Slot")->AddComponent<NetworkRoomSlot>());
    }
    /// Opens the list and answers its request with `rooms`.
    void ShowRooms(const std::vector<RoomProps>& rooms) {
        // Needs a logged-in client, since the fake transport turns calls away before that. The
        // answer is only queued by ServerCall and reaches the list in the frame that follows.
        list->Open();
        net->ServerCall(engine::net::kSessionView, "ServerList", {Value(ListText(rooms))});
        w->Frame();
    }
    NetworkRoomSlot& Slot(int i) { return *list->slotData[static_cast<size_t>(i)]; }

    FakeNotice notice;
    FakeWindow listWindow, serverWindow;
    FlagBinding onlineButton{false};
    NetworkServerChoice* servers = nullptr;
    NetworkRoomList* list = nullptr;
};

TEST_F(DialogsTest, ServerChoiceConnectsStraightAwayWithOneEntryAndTogglesWhenConnected) {
    servers->Open();
    EXPECT_EQ(notice.title, "Connecting");
    EXPECT_EQ(notice.text, "Connecting to server, please wait..");
    ASSERT_EQ(net->connects.size(), 1u);
    // The test plays the server: until this call the transport stays in its connecting state, and
    // the notice stays up.
    net->AcceptLogin();
    w->Frame();
    EXPECT_FALSE(notice.open);
    EXPECT_EQ(servers->connectButtonText.Text(), "disconnect");
    EXPECT_TRUE(onlineButton.Get());
    // No frame runs after this second Open, so the button text and the flag must change within the
    // call itself and not through an event serviced later.
    servers->Open();
    EXPECT_EQ(servers->connectButtonText.Text(), "connect");
    EXPECT_FALSE(onlineButton.Get());
}

TEST_F(DialogsTest, ServerChoiceListsSeveralEntriesAndIgnoresOneWithTwoHosts) {
    servers->hostConfig.push_back(HostConfig{"Two", "", {Host{"a", 1}, Host{"b", 2}}});
    servers->Open();
    EXPECT_TRUE(serverWindow.open);
    EXPECT_EQ(servers->menuTitle.Text(), "Servers");
    // Entry 1 has two hosts. Choosing it starts no attempt, which leaves the transport free for
    // entry 0.
    servers->ChooseServer(1);
    EXPECT_TRUE(net->connects.empty());
    servers->ChooseServer(0);
    EXPECT_EQ(servers->feedback.Text(), "Connecting..");
    EXPECT_FALSE(servers->menuButtons.Get());
    // Pushing the failure event does not change the transport's own state, so the flag is cleared
    // by hand; otherwise the fake would refuse a later Connect.
    net->connecting = false;
    net->Push(engine::net::ConnectFailedEvent{engine::net::FailCode::ServerFull, {}});
    w->Frame();
    EXPECT_EQ(servers->feedback.Text(), "Fail to connect..");
    EXPECT_TRUE(servers->closeButton.Get());
    EXPECT_TRUE(servers->menuButtons.Get());
}

TEST_F(DialogsTest, OpeningTheListConnectsOnDemandAndReportsAFailure) {
    // There is no LogIn before this, so the list has to start a connection before it can ask for
    // rooms.
    list->Open();
    EXPECT_EQ(notice.text, "Connecting on server, please wait...");
    net->connecting = false;
    net->Push(engine::net::ConnectFailedEvent{engine::net::FailCode::FailedToConnect, {}});
    w->Frame();
    EXPECT_EQ(notice.title, "Error");
    EXPECT_EQ(notice.text, "Failed to connect to server, try again later");
    EXPECT_TRUE(notice.PressClose());
}

TEST_F(DialogsTest, PagesWrapBothWays) {
    LogIn(7777);
    struct Case {
        int rooms;
        std::vector<bool> moves;  // true: right
        int page;
    };
    // Nine rooms fill three pages of four: two moves right reach page 3, a third wraps to 1, and
    // one left from page 1 wraps to 3. Eight rooms fill exactly two pages, with no empty third. No
    // rooms, or just four, leave a single page where every move ends on 1.
    const std::vector<Case> cases{{9, {true, true}, 3}, {9, {true, true, true}, 1}, {9, {false}, 3}, {8, {false}, 2},
                                  {0, {false}, 1},      {4, {true}, 1}};
    for (const Case& c : cases) {
        std::vector<RoomProps> rooms;
        for (int i = 0; i < c.rooms; ++i) rooms.push_back(MakeRoom(i + 1));
        ShowRooms(rooms);
        // Page numbers start at 1. Reopening resets the page, which matters here because the case
        // before may have left the list on page 3.
        EXPECT_EQ(list->dataIndex, 1);
        for (bool right : c.moves) list->ChangeSlot(right);
        EXPECT_EQ(list->dataIndex, c.page) << c.rooms << " rooms";
        EXPECT_EQ(list->arrowButton.Get(), c.rooms > 4);
    }
}

TEST_F(DialogsTest, SlotsShowTheirRoomOrNothing) {
    LogIn(7777);
    // Mode "Z" is not in the catalogue: its slot shows an empty type text but stays selectable,
    // unlike the fourth slot, which has no room at all.
    ShowRooms({MakeRoom(1), MakeRoom(2, "", "A", "G"), MakeRoom(3, "", "A", "Z")});
    EXPECT_EQ(Slot(0).name_text.Text(), "room1");
    EXPECT_EQ(Slot(0).count_text.Text(), "3/10");
    EXPECT_EQ(Slot(0).nameColor.Text(), "red");
    EXPECT_EQ(Slot(1).nameColor.Text(), "green");
    // These words are the slot's own; the catalogue of the test world names the same modes "O
    // mode" and "G mode".
    EXPECT_EQ(Slot(0).roomType_text.Text(), "Open");
    EXPECT_EQ(Slot(1).roomType_text.Text(), "Gods");
    EXPECT_EQ(Slot(2).roomType_text.Text(), "");
    // "bg0" is the background that ClientWorld gives its only map, id 0.
    EXPECT_EQ(Slot(0).icon_image, (SlotImage{"bg0", 1.0f}));
    // Faded to 0.4 means the room does not allow it: room 1 is odd and has no flying, room 2 is
    // even and has it.
    EXPECT_FLOAT_EQ(Slot(0).fly_image.alpha, 0.4f);
    EXPECT_FLOAT_EQ(Slot(1).fly_image.alpha, 1.0f);
    EXPECT_FLOAT_EQ(Slot(0).gadget_image.alpha, 0.4f);
    EXPECT_TRUE(Slot(2).button.Get());
    EXPECT_FALSE(Slot(3).button.Get());
    EXPECT_EQ(Slot(3).name_text.Text(), "");
    EXPECT_FLOAT_EQ(Slot(3).icon_image.alpha, 0.0f);
    EXPECT_TRUE(list->menuButton.Get());

    RoomProps hostile = MakeRoom(4);
    // A room name is another player's text. Escaping the opening bracket is enough to stop it from
    // being read as a colour tag, so the closing one stays as it was.
    hostile.roomName = "<color=red>X";
    ShowRooms({hostile});
    EXPECT_EQ(Slot(0).name_text.Text(), "&lt;color=red>X");
}

TEST_F(DialogsTest, OpenRoomJoinsWithoutAskingAndRefusalsReopenTheList) {
    LogIn(7777);
    ShowRooms({MakeRoom(7)});
    list->SelectSlot(0);
    EXPECT_EQ(notice.title, "Connecting");
    EXPECT_EQ(notice.text, "Conneting to room: room7");
    ASSERT_EQ(net->Named("ConnectRoom").size(), 1u);
    // A room without a password still sends the second argument, as an empty string.
    EXPECT_EQ(net->Named("ConnectRoom")[0].args, (engine::net::Values{Value(7), Value("")}));
    for (const auto& [code, message] : std::vector<std::pair<std::string, std::string>>{
             {"#01", "Room unavailable"}, {"#02", "players limit reached"}}) {
        // The second refusal arrives with no new join attempt, after the first one has already
        // reopened the list, and still has to be reported.
        net->ServerCall(engine::net::kSessionView, "Error", {Value(code)});
        w->Frame();
        EXPECT_EQ(notice.title, "Error");
        EXPECT_EQ(notice.text, message);
        // Counted just before the press, since ShowRooms and the earlier round have already sent
        // requests of their own.
        const size_t requests = net->Named("OpenServerList").size();
        EXPECT_TRUE(notice.PressClose());
        EXPECT_EQ(net->Named("OpenServerList").size(), requests + 1) << "the list reopens and refreshes";
    }
}

TEST_F(DialogsTest, ProtectedRoomAsksForThePasswordAndAWrongOneAsksAgain) {
    LogIn(7777);
    // A non-empty password field in the list marks the room as protected. What the player types
    // goes to the server to be judged, so nothing here compares it with "*".
    ShowRooms({MakeRoom(9, "*")});
    list->SelectSlot(0);
    EXPECT_TRUE(net->Named("ConnectRoom").empty());
    EXPECT_EQ(notice.title, "Password");
    EXPECT_EQ(notice.text, "Tip Passowrd");
    // Submit in the fake notice enforces these limits, so "nope" with four letters and "right"
    // with five both pass.
    EXPECT_EQ(notice.settings.maxLetters, 5);
    EXPECT_EQ(notice.settings.minLetters, 3);
    ASSERT_TRUE(notice.Submit("nope"));
    ASSERT_EQ(net->Named("ConnectRoom").size(), 1u);
    EXPECT_EQ(net->Named("ConnectRoom")[0].args[1], Value("nope"));
    net->ServerCall(engine::net::kSessionView, "Error", {Value("#05")});
    w->Frame();
    EXPECT_EQ(notice.text, "Wrong password, try another one!");
    // Closing this message leads back to the password question, not to the list as the other
    // refusals do.
    ASSERT_TRUE(notice.PressClose());
    EXPECT_EQ(notice.title, "Password");
    ASSERT_TRUE(notice.Submit("right"));
    EXPECT_EQ(net->Named("ConnectRoom").back().args[1], Value("right"));
    // The password window's own close goes back to the list.
    ShowRooms({MakeRoom(9, "*")});
    list->SelectSlot(0);
    const int opens = listWindow.opens;
    ASSERT_TRUE(notice.PressClose());
    EXPECT_EQ(listWindow.opens, opens + 1);
}

TEST_F(DialogsTest, AnIncompatibleCharacterIsTurnedAway) {
    // The test character's first form permits beginner and hero rooms and its second only god
    // rooms, so type "V" fits neither. The check comes before any request is sent.
    LogIn(7777);
    ShowRooms({MakeRoom(3, "", "V")});  // villains only; the hero's forms do not allow it
    list->SelectSlot(0);
    EXPECT_EQ(notice.text, "Your character is not compatible with the room.");
    EXPECT_TRUE(net->Named("ConnectRoom").empty());
}

TEST_F(DialogsTest, ARoomOnAMapTheGameLacksIsNotJoined) {
    LogIn(7777);
    RoomProps room = MakeRoom(5);
    // The test world knows only map 0. The refusal is made on the client's side, before
    // ConnectRoom.
    room.roomMap = 40;
    ShowRooms({room});
    list->SelectSlot(0);
    EXPECT_EQ(notice.title, "Error");
    EXPECT_EQ(notice.text, "This room's map is not in your game.");
    EXPECT_TRUE(net->Named("ConnectRoom").empty());
    const int opens = listWindow.opens;
    ASSERT_TRUE(notice.PressClose());
    EXPECT_EQ(listWindow.opens, opens + 1) << "closing the message goes back to the list";
}

TEST_F(DialogsTest, AShownListRefreshesItselfOnItsPageAndStopsWhenClosed) {
    LogIn(7777);
    std::vector<RoomProps> rooms;
    // Six rooms put 1 to 4 on the first page and 5 and 6 on the second.
    for (int i = 1; i <= 6; ++i) rooms.push_back(MakeRoom(i));
    ShowRooms(rooms);
    list->ChangeSlot(true);
    ASSERT_EQ(list->dataIndex, 2);
    // Frames pass until the list asks again by itself (well within a few seconds).
    auto askedAgain = [&](size_t before) {
        for (int frame = 0; frame < 60 * 10 && net->Named("OpenServerList").size() == before; ++frame) w->Frame();
        return net->Named("OpenServerList").size() > before;
    };
    size_t requests = net->Named("OpenServerList").size();
    ASSERT_TRUE(askedAgain(requests));
    EXPECT_EQ(Slot(0).name_text.Text(), "room5") << "the page is not emptied while the answer is awaited";
    // A new room: the player stays on page 2 and sees it there.
    rooms.push_back(MakeRoom(7));
    net->ServerCall(engine::net::kSessionView, "ServerList", {Value(ListText(rooms))});
    w->Frame();
    EXPECT_EQ(list->dataIndex, 2);
    // Room 7 is the third on page 2, after 5 and 6, hence slot 2.
    EXPECT_EQ(Slot(2).name_text.Text(), "room7");
    // Rooms gone: a page that no longer exists gives way to the last one.
    requests = net->Named("OpenServerList").size();
    ASSERT_TRUE(askedAgain(requests));
    net->ServerCall(engine::net::kSessionView, "ServerList", {Value(ListText({MakeRoom(1)}))});
    w->Frame();
    // One room leaves one page, so page 2 falls back to 1.
    EXPECT_EQ(list->dataIndex, 1);
    EXPECT_EQ(Slot(0).name_text.Text(), "room1");
    // A broken answer leaves the list as it is.
    requests = net->Named("OpenServerList").size();
    ASSERT_TRUE(askedAgain(requests));
    // The text breaks off inside the JSON and cannot be parsed; the rooms of the last good answer
    // stay on show.
    net->ServerCall(engine::net::kSessionView, "ServerList", {Value("[{\"broken")});
    w->Frame();
    EXPECT_EQ(Slot(0).name_text.Text(), "room1");

    // A refresh of "Open" answered after the player switched tabs does not land in the new tab.
    requests = net->Named("OpenServerList").size();
    ASSERT_TRUE(askedAgain(requests));
    // Two requests are now open, the refresh of the old tab and this one. An answer carries no tab
    // name, so the list can only match answers to requests by their order: the first is discarded,
    // the second fills the new tab.
    list->RequestData("Aposta");
    net->ServerCall(engine::net::kSessionView, "ServerList", {Value(ListText({MakeRoom(1)}))});
    w->Frame();
    EXPECT_EQ(Slot(0).name_text.Text(), "") << "the late answer was for the tab left";
    net->ServerCall(engine::net::kSessionView, "ServerList", {Value(ListText({MakeRoom(8, "", "A", "O")}))});
    w->Frame();
    EXPECT_EQ(Slot(0).name_text.Text(), "room8");

    // Closed, the list asks for nothing more.
    list->Close();
    requests = net->Named("OpenServerList").size();
    EXPECT_FALSE(askedAgain(requests));
}

// Adds the room-creation dialog to the shared ones. Every test starts logged in with the form open
// on its first screen, because the constructor does both.
class CreateRoomTest : public DialogsTest {
protected:
    CreateRoomTest() {
        create = w->e.CreateObject("Create")->AddComponent<CreateRoomChoice>();
        create->formWindow = &formWindow;
        create->menuWindow = &menuWindow;
        create->notice = &notice;
        create->serverChoice = servers;
        // The dialog gets pointers into the vectors of the test world, so those vectors must not
        // grow afterwards.
        for (const auto& m : w->othersData.matchList) create->matchData.push_back(&m);
        for (const auto& t : w->othersData.characterTypeList) create->characterData.push_back(&t);
        for (const auto& g : w->othersData.gameModeList) create->gameData.push_back(&g);
        create->roomData.gameTypeProperty = &w->othersData.gameTypeList[0];
        // At most 8 letters and at least 3, which is where the name test has its edges.
        create->roomNameSettings = {8, 3};
        LogIn(7777);
        create->Open();
    }
    FakeWindow formWindow, menuWindow;
    CreateRoomChoice* create = nullptr;
};

TEST_F(CreateRoomTest, RoomInfoAcceptsNamesWithinTheLimits) {
    EXPECT_EQ(create->screen, CreateRoomChoice::Screen::RoomInfo);
    EXPECT_EQ(create->title.Text(), "Room Info");
    // Both edges are tried from each side: 2 letters fail and 3 pass, 8 pass and 9 fail. The
    // button follows at once, with no frame in between.
    for (const auto& [name, ok] : std::vector<std::pair<std::string, bool>>{
             {"", false}, {"ab", false}, {"abc", true}, {"abcdefgh", true}, {"abcdefghi", false}}) {
        create->SetRoomName(name);
        EXPECT_EQ(create->applyButton.Get(), ok) << name;
    }
    create->SetRoomName("abc");
    // The join window takes 3 to 5 letters, so a room with a password of two could never be
    // entered. An empty password is accepted and means an open room.
    create->SetRoomPassword("ab");
    EXPECT_FALSE(create->applyButton.Get()) << "a password the join window could not take";
    create->SetRoomPassword("");
    // Six letters fit the limits, so only the word itself can be the reason. It is checked on
    // applying, and the refusal shows in the screen not changing.
    create->SetRoomName("sizeup");
    create->ApplyRoomInfo();
    EXPECT_EQ(create->screen, CreateRoomChoice::Screen::RoomInfo) << "a name with \"size\" is not accepted";
}

TEST_F(CreateRoomTest, ConfigRefusalsNameTheRule) {
    create->SetRoomName("den");
    create->ApplyRoomInfo();
    ASSERT_EQ(create->screen, CreateRoomChoice::Screen::RoomConfig);
    // Each call moves one entry on to its next value: entry 0 is the match, 1 the character type,
    // 2 the game mode. The type runs A, H, V and then A again.
    create->ChooseConfigEntry(1);  // hero
    create->ChooseConfigEntry(1);  // villain
    EXPECT_EQ(create->characterText.Text(), "V type");
    create->ApplyRoomConfig();
    EXPECT_EQ(notice.text, "villians allowed only!");
    ASSERT_TRUE(notice.PressClose());
    EXPECT_TRUE(menuWindow.open);
    // Back on "A" the character rule is met, so the next refusal can only come from the game mode,
    // which has moved from O through B to G.
    create->ChooseConfigEntry(1);  // wraps to all types
    create->ChooseConfigEntry(2);  // beginners
    create->ChooseConfigEntry(2);  // gods: form 0 of the hero lacks it
    create->ApplyRoomConfig();
    EXPECT_EQ(notice.text, "gods allowed only!");
}

TEST_F(CreateRoomTest, TheFullRoadSendsTheRequestWithinThePlayerBounds) {
    create->SetRoomName("den");
    create->SetRoomPassword("abc");
    create->ApplyRoomInfo();
    // One step from "DM" to "TM", the value the request carries below.
    create->ChooseConfigEntry(0);  // two teams
    create->ApplyRoomConfig();
    ASSERT_EQ(create->screen, CreateRoomChoice::Screen::Map);
    create->ChooseMap(0);
    ASSERT_EQ(create->screen, CreateRoomChoice::Screen::RoomOptions);
    // The count starts at the map's limit of 4, so the first increase must have no effect.
    EXPECT_EQ(create->playerCountText.Text(), "4");
    create->IncreasePlayers();
    EXPECT_EQ(create->roomData.playerCount, 4) << "capped at the map's player quantity";
    // Six steps down from 4 run past the minimum, which shows that the count stops there.
    for (int i = 0; i < 6; ++i) create->DecreasePlayers();
    EXPECT_EQ(create->roomData.playerCount, CreateRoomChoice::kMinPlayers);
    create->IncreasePlayers();
    create->SetGadgets(true);
    create->ApplyRoomOptions();
    EXPECT_EQ(notice.title, "Create Room");
    EXPECT_EQ(notice.text, "Connecting on room");
    ASSERT_EQ(net->Named("CreateRoom").size(), 1u);
    EXPECT_EQ(net->Named("CreateRoom")[0].args,
              (engine::net::Values{Value("den"), Value("abc"), Value(0), Value(2), Value("O"), Value("TM"), Value("A"),
                                   Value(true), Value(true), Value(false), Value(0), Value(0), Value("N")}));
    // The room can still be refused after the request went out; the waiting notice then gives way
    // to an error that can be closed.
    net->ServerCall(engine::net::kSessionView, "Error", {Value("#08")});
    w->Frame();
    EXPECT_EQ(notice.title, "Error");
    EXPECT_TRUE(notice.PressClose());
}

TEST_F(CreateRoomTest, ClosingRoomOptionsResetsTheToggles) {
    create->SetRoomName("den");
    create->ApplyRoomInfo();
    create->ApplyRoomConfig();
    create->ChooseMap(0);
    // Both toggles are set to the opposite of their defaults, so the checks after closing can tell
    // a reset from values never touched.
    create->SetCanFly(false);
    create->SetGadgets(true);
    create->CloseRoomOptions();
    EXPECT_EQ(create->screen, CreateRoomChoice::Screen::Map);
    EXPECT_EQ(create->step, 1);
    EXPECT_TRUE(create->roomData.canFly);
    EXPECT_FALSE(create->roomData.useGadget);
}

}  // namespace
}  // namespace arena::test
