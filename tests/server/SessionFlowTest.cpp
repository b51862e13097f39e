// The real arena-server over loopback: logins, room lists, creation and joining.
#include <nlohmann/json.hpp>
#include <ostream>

#include "ScratchFolder.hpp"
#include "ServerFixture.hpp"

namespace arena::server::test {
namespace {

using engine::net::FailCode;
using engine::net::kSessionView;
using engine::net::Value;
using Json = nlohmann::json;

// The defaults give a room with no password and no bet, which the list tests expect under "Open".
// Fields not set here keep the defaults of RoomRequest.
RoomRequest Room(const std::string& name, const std::string& password = "", int bet = 0, int players = 10) {
    RoomRequest r;
    r.name = name;
    r.password = password;
    r.bet = bet;
    r.players = players;
    return r;
}

// Keeps the order of the list, so a comparison with a whole vector checks the order and the
// absence of other rooms as well as the names.
std::vector<std::string> Names(const std::string& list) {
    std::vector<std::string> out;
    const Json j = Json::parse(list);
    for (const Json& room : j) out.push_back(room["N"].get<std::string>());
    return out;
}

TEST_F(ServerFixture, GuestLoginGetsCoinRateAndAGuestIdentity) {
    StartServer({"--coin-rate", "3"});
    // The login claims more than a guest may have; the log line checked below must show
    // privilege=0 in spite of the 55 sent here.
    LoginData claims;
    claims.name = "Admin";
    claims.privilege = 55;
    claims.ranking = 1;
    TestClient& c = LoggedIn("guest", claims);
    EXPECT_EQ(c.CoinRate(), 3);
    ASSERT_TRUE(c.WaitCall("GetServerInfos", 2000));
    // A guest keeps the name it chose, but its claimed privilege is not believed.
    EXPECT_TRUE(server_.WaitForLine({"event=login", "name=\"Admin\"", "guest=1", "privilege=0"}));
    ASSERT_TRUE(c.Call(kSessionView, "SetCoinRate", {Value(5)}));
    // Gives a wrong reply time to arrive; without the wait, a count of zero would prove nothing.
    // The log line then shows that the request was refused rather than lost.
    c.PumpFor(200);
    EXPECT_EQ(c.CountCalls("CoinEventFeedback"), 0);
    EXPECT_TRUE(server_.WaitForLine({"event=refused", "kind=not-allowed"}));
}

// One row of the table. The name becomes part of the test's name, where googletest accepts just
// letters, digits and underscores, and no two rows may share one.
struct BadLogin {
    const char* name;
    LoginData login;
    FailCode expected;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadLogin. Without it a failing case would be printed as raw bytes.
void PrintTo(const BadLogin& c, std::ostream* os) {
    *os << c.name;
}

class LoginRefused : public ServerFixture, public ::testing::WithParamInterface<BadLogin> {};

TEST_P(LoginRefused, WithACode) {
    StartServer();
    // Uses NewClient and StartConnect because the login is meant to fail; the test then waits for
    // the failure to arrive, up to five seconds.
    TestClient& c = NewClient("refused");
    ASSERT_TRUE(c.StartConnect("127.0.0.1", server_.Port(), GetParam().login));
    ASSERT_TRUE(c.WaitFor([&] { return c.Failed().has_value(); }, 5000));
    EXPECT_EQ(c.Failed()->code, GetParam().expected);
    EXPECT_TRUE(server_.WaitForLine({"event=login-refused"}));
}

// Leaves the other fields at their defaults, so the version is the one thing that differs from an
// ordinary login.
LoginData WithVersion(std::string v) {
    LoginData l;
    l.gameVersion = std::move(v);
    return l;
}

LoginData WithHugeName() {
    LoginData l;
    l.name = std::string(1000, 'n');  // over the 256 bytes a claimed name may have
    return l;
}

INSTANTIATE_TEST_SUITE_P(Table, LoginRefused,
                         ::testing::Values(BadLogin{"OtherGameVersion", WithVersion("2"),
                                                    FailCode::VersionMismatch},
                                           BadLogin{"OversizeName", WithHugeName(), FailCode::LoginRejected}),
                         [](const ::testing::TestParamInfo<BadLogin>& info) { return info.param.name; });

TEST_F(ServerFixture, ConnectionPasswordIsChecked) {
    // In a folder of this run: a fixed name in the shared temporary folder is another run's file
    // (or another user's, which cannot be written).
    const test_support::ScratchFolder scratch("arena-server-password");
    const std::string file = (scratch / "password").string();
    {
        std::FILE* f = std::fopen(file.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("letmein\n", f);
        // Closing flushes the text to disk, which has to happen before the server starts and reads
        // the file.
        std::fclose(f);
    }
    StartServer({"--password-file", file});
    TestClient& wrong = NewClient("wrong");
    LoginData l;
    l.password = "guess";
    EXPECT_FALSE(wrong.Login("127.0.0.1", server_.Port(), l));
    ASSERT_TRUE(wrong.Failed());
    EXPECT_EQ(wrong.Failed()->code, FailCode::InvalidPassword);
    // The file holds "letmein" and a newline, yet the password without the newline must be
    // accepted, so the line ending is not part of it.
    l.password = "letmein";
    LoggedIn("right", l);
    // Checked after both a refused and an accepted login, so the log lines of both outcomes are
    // searched for the password.
    for (const std::string& line : server_.Lines())
        EXPECT_EQ(line.find("letmein"), std::string::npos) << line;
}

TEST_F(ServerFixture, ServerFullRefusesTheExtraPlayer) {
    StartServer({"--max-players", "2"});
    LoggedIn("a");
    LoggedIn("b");
    // The two clients above stay logged in and fill the limit of 2, so this third login is the
    // first one over it.
    TestClient& c = NewClient("c");
    EXPECT_FALSE(c.Login("127.0.0.1", server_.Port()));
    ASSERT_TRUE(c.Failed());
    EXPECT_EQ(c.Failed()->code, FailCode::ServerFull);
}

TEST_F(ServerFixture, RoomListsByCategoryNeverShowPasswords) {
    StartServer();
    TestClient& a = LoggedIn("a");
    TestClient& b = LoggedIn("b");
    TestClient& c = LoggedIn("c");
    TestClient& viewer = LoggedIn("viewer");
    // Each room has its own creator, and the viewer stays outside, so what it reads is what a
    // player in the lobby would see.
    ASSERT_TRUE(a.CreateRoom(Room("open room")).ok);
    ASSERT_TRUE(b.CreateRoom(Room("locked room", "s3cr3t")).ok);
    ASSERT_TRUE(c.CreateRoom(Room("bet room", "", 100)).ok);

    const auto open = viewer.RoomList("Open");
    const auto locked = viewer.RoomList("Private");
    const auto bet = viewer.RoomList("Aposta");
    // The lists are optional values; stopping here keeps the lines below from dereferencing an
    // empty one.
    ASSERT_TRUE(open && locked && bet);
    // Each comparison is with a complete list, so a room that also turned up in a second category
    // would fail the test.
    EXPECT_EQ(Names(*open), std::vector<std::string>{"open room"});
    EXPECT_EQ(Names(*locked), std::vector<std::string>{"locked room"});
    EXPECT_EQ(Names(*bet), std::vector<std::string>{"bet room"});
    const Json lockedRoom = Json::parse(*locked)[0];
    // A locked room is marked with "*" in place of its password, while an open room has an empty
    // string. Clients can tell them apart without learning the secret.
    EXPECT_EQ(lockedRoom["P"], "*");
    EXPECT_EQ(Json::parse(*open)[0]["P"], "");
    // Every key of the record, with the creation's values.
    const Json o = Json::parse(*open)[0];
    for (const char* key :
         {"N", "P", "GM", "MT", "CT", "M", "ID", "MP", "CP", "CF", "G", "O", "GT", "V", "DT"})
        EXPECT_TRUE(o.contains(key)) << key;
    // The creator counts as a player, hence 1 of 10; the 10 is the default of Room, and "DM" comes
    // from the request's own default.
    EXPECT_EQ(o["CP"], 1);
    EXPECT_EQ(o["MP"], 10);
    EXPECT_EQ(o["MT"], "DM");
    EXPECT_EQ(Json::parse(*bet)[0]["V"], 100);
    for (const std::string* text : {&*open, &*locked, &*bet})
        EXPECT_EQ(text->find("s3cr3t"), std::string::npos);
    for (const std::string& line : server_.Lines()) EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
}

TEST_F(ServerFixture, JoiningChecksPasswordCapacityAndExistence) {
    StartServer();
    TestClient& owner = LoggedIn("owner");
    // Room for two, and the creator takes one place, so a single guest fills it.
    const JoinResult created = owner.CreateRoom(Room("small", "abc", 0, 2));
    ASSERT_TRUE(created.ok);
    const int id = RoomIdOf(created.roomRecord);
    EXPECT_EQ(Json::parse(created.roomRecord)["P"], "*") << "not even the creator gets the password back";

    TestClient& guest = LoggedIn("guest");
    // Three wrong passwords, an empty one, one that differs in its last letter and one of 100
    // characters, must all give the same code as each other.
    EXPECT_EQ(guest.JoinRoom(id, "").error, "#05");
    EXPECT_EQ(guest.JoinRoom(id, "abd").error, "#05");
    EXPECT_EQ(guest.JoinRoom(id, std::string(100, 'a')).error, "#05") << "a long password is just wrong";
    // This test creates one room, so id + 100 names none. The right password shows that the code
    // is about the room and not the password.
    EXPECT_EQ(guest.JoinRoom(id + 100, "abc").error, "#01");
    // The four refusals above must not have put the guest in the room or shut it out. The count of
    // 2 confirms that it was added once.
    const JoinResult joined = guest.JoinRoom(id, "abc");
    ASSERT_TRUE(joined.ok) << joined.error;
    EXPECT_EQ(Json::parse(joined.roomRecord)["CP"], 2);
    EXPECT_EQ(guest.JoinRoom(id, "abc").error, "#07") << "already in a room";

    TestClient& late = LoggedIn("late");
    // The password is right but both places are taken, so capacity is what refuses this player.
    EXPECT_EQ(late.JoinRoom(id, "abc").error, "#02");
}

TEST_F(ServerFixture, RandomJoinPicksOnlyOpenRoomsWithSpace) {
    StartServer();
    TestClient& seeker = LoggedIn("seeker");
    // Asked before a room exists, so there is nothing to pick and the code is the one a missing
    // room gives.
    EXPECT_EQ(seeker.JoinRandomRoom().error, "#01");
    TestClient& a = LoggedIn("a");
    TestClient& b = LoggedIn("b");
    ASSERT_TRUE(a.CreateRoom(Room("locked", "pw")).ok);
    ASSERT_TRUE(b.CreateRoom(Room("open")).ok);
    // The locked room was created first, so a pick that took the first room without looking at its
    // password would return the wrong name.
    const JoinResult r = seeker.JoinRandomRoom();
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(Json::parse(r.roomRecord)["N"], "open");
}

struct BadRoom {
    const char* name;
    RoomRequest request;
};

void PrintTo(const BadRoom& c, std::ostream* os) {
    *os << c.name;
}

// Starts from a default RoomRequest and lets f change it, which keeps each table row down to the
// one field it spoils.
RoomRequest Tweak(const std::function<void(RoomRequest&)>& f) {
    RoomRequest r;
    f(r);
    return r;
}

class CreationRefused : public ServerFixture, public ::testing::WithParamInterface<BadRoom> {};

TEST_P(CreationRefused, WithTheInvalidRequestCode) {
    // The limit of 12 is set here because the TooManyPlayers row asks for 13, one more than
    // allowed. Changing one number means changing the other.
    StartServer({"--max-room-players", "12"});
    TestClient& c = LoggedIn("creator");
    EXPECT_EQ(c.CreateRoom(GetParam().request).error, "#06");
    // A refusal must leave no trace: a half-made room would show up in this list.
    EXPECT_EQ(Names(*c.RoomList("Open")).size(), 0u);
    EXPECT_TRUE(c.CreateRoom(Room("fine")).ok) << "a refused request does not stop the next one";
}

// The lengths refused are 33 characters for a name, 17 for a password and 9 for a code. Each row
// builds its request while the tests are being registered, before a server is started.
INSTANTIATE_TEST_SUITE_P(
    Table, CreationRefused,
    ::testing::Values(BadRoom{"EmptyName", Tweak([](RoomRequest& r) { r.name = ""; })},
                      BadRoom{"ControlCharacterInName", Tweak([](RoomRequest& r) { r.name = "a\nb"; })},
                      BadRoom{"UnknownMatchCode", Tweak([](RoomRequest& r) { r.match = "XX"; })},
                      BadRoom{"TooManyPlayers", Tweak([](RoomRequest& r) { r.players = 13; })},
                      BadRoom{"NoPlayers", Tweak([](RoomRequest& r) { r.players = 0; })},
                      BadRoom{"NegativeMap", Tweak([](RoomRequest& r) { r.map = -1; })},
                      BadRoom{"MapTheGameLacks", Tweak([](RoomRequest& r) { r.map = 3; })},
                      BadRoom{"NegativeBet", Tweak([](RoomRequest& r) { r.bet = -5; })},
                      BadRoom{"CodeWithSymbols", Tweak([](RoomRequest& r) { r.gameMode = "<b>"; })},
                      BadRoom{"NameTooLong", Tweak([](RoomRequest& r) { r.name = std::string(33, 'n'); })},
                      BadRoom{"PasswordTooLong", Tweak([](RoomRequest& r) { r.password = std::string(17, 'p'); })},
                      BadRoom{"CodeTooLong", Tweak([](RoomRequest& r) { r.gameType = "NINELONGS"; })}),
    [](const ::testing::TestParamInfo<BadRoom>& info) { return info.param.name; });

TEST_F(ServerFixture, RoomLimitIsEnforced) {
    StartServer({"--max-rooms", "1"});
    TestClient& a = LoggedIn("a");
    TestClient& b = LoggedIn("b");
    ASSERT_TRUE(a.CreateRoom(Room("one")).ok);
    // A second client asks, so the refusal cannot come from the first one already being in a room.
    EXPECT_EQ(b.CreateRoom(Room("two")).error, "#08");
}

TEST_F(ServerFixture, LobbyChatReachesThePlayersInTheLobbyOnly) {
    StartServer();
    TestClient& talker = LoggedIn("talker");
    TestClient& listener = LoggedIn("listener");
    TestClient& player = LoggedIn("player");
    // Creating a room takes this player out of the lobby, which is why it must not get the chat
    // line sent next.
    ASSERT_TRUE(player.CreateRoom(Room("busy")).ok);
    ASSERT_TRUE(talker.Call(kSessionView, "ServerMessage", {Value("hello <color=red>all</color>")}));
    const auto line = listener.WaitCall("ReceiveMessage", 2000);
    ASSERT_TRUE(line);
    ASSERT_EQ(line->args.size(), 4u);
    // The clients log in without a name of their own here, and the sender is then shown as "Guest"
    // followed by its id.
    EXPECT_EQ(line->args[0].AsString(), "Guest" + std::to_string(talker.Id()));
    EXPECT_EQ(line->args[2].AsString(), "hello <color=red>all</color>")
        << "the client escapes; the server relays";
    EXPECT_TRUE(talker.WaitCall("ReceiveMessage", 2000)) << "the sender sees its own line";
    // The line has already reached the lobby; the extra 200 ms let a stray copy reach this player
    // before the count is taken.
    player.PumpFor(200);
    EXPECT_EQ(player.CountCalls("ReceiveMessage"), 0);
}

}  // namespace
}  // namespace arena::server::test
