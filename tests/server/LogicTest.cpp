// The server's bookkeeping without the network: teams, room lists, joins, logins, strikes,
// settings and log lines.
#include <gtest/gtest.h>

#include <ostream>
#include <random>

#include "EventLog.hpp"
#include "ScratchFolder.hpp"
#include "Login.hpp"
#include "Options.hpp"
#include "PlayerGuard.hpp"
#include "RoomDirectory.hpp"

namespace arena::server {
namespace {

using engine::net::FailCode;
using engine::net::Value;
using engine::net::Values;

// Builds room settings for the tests. Only the match type, password, bet and capacity vary; the
// other fields are fixed values on which no check here depends.
RoomSettings Settings(const std::string& match = "TM", const std::string& password = "", int bet = 0,
                      int cap = 10) {
    RoomSettings s;
    s.name = "r";
    s.match = match;
    s.password = password;
    s.betValue = bet;
    s.maxPlayers = cap;
    s.gameMode = "O";
    s.characterType = "A";
    s.gameType = "N";
    return s;
}

// Players 1, 2 and 3 go to T1, T2 and T1: a tie in both size and points goes to team 1, otherwise
// the smaller team gets the newcomer.
TEST(Room, TeamMatchFillsTheSmallerTeamThenTheOneBehind) {
    Room room(1, Settings("TM"));
    EXPECT_EQ(room.AddMember(1), "T1");
    EXPECT_EQ(room.AddMember(2), "T2");
    EXPECT_EQ(room.AddMember(3), "T1");
    // Taking out both T1 players leaves 0 against 1, so size alone decides where player 4 goes.
    room.RemoveMember(1);
    room.RemoveMember(3);
    EXPECT_EQ(room.AddMember(4), "T1") << "team 1 is smaller";
    // Equal sizes: the newcomer joins the team with fewer points.
    room.ScoreKill("T2");  // team 1 scores
    // Each team now has one player and team 1 leads 1 to 0, so the points break the tie and player
    // 5 joins T2.
    EXPECT_EQ(room.AddMember(5), "T2");
}

TEST(Room, FreeForAllHasNoTeamsAndKillsScoreNothing) {
    Room room(1, Settings("DM"));
    EXPECT_EQ(room.AddMember(1), "NT");
    room.ScoreKill("NT");
    // Both scores start at zero, so a point given to either team would show in the sum.
    EXPECT_EQ(room.Score1() + room.Score2(), 0);
    EXPECT_FALSE(room.Rebalance(1));
}

// ScoreKill takes the team of the player who died, not of the killer. Two deaths in T1 give team 2
// its two points, and one death in T2 gives team 1 its one.
TEST(Room, KillsScoreForTheOpposingTeam) {
    Room room(1, Settings("TM"));
    room.ScoreKill("T1");
    room.ScoreKill("T1");
    room.ScoreKill("T2");
    EXPECT_EQ(room.Score1(), 1);
    EXPECT_EQ(room.Score2(), 2);
}

// Rebalance moves the given player to the other team only if their own team has at least two more
// players. The sizes run 2-2, 2-1, then 2-0, where player 1 moves; that makes it 1-1, so player 3
// stays.
TEST(Room, RebalanceMovesOnlyWhenAheadByTwo) {
    Room room(1, Settings("TM"));
    for (PlayerId p = 1; p <= 4; ++p) room.AddMember(p);  // T1: 1,3  T2: 2,4
    EXPECT_FALSE(room.Rebalance(1));
    room.RemoveMember(2);
    EXPECT_FALSE(room.Rebalance(1)) << "2 against 1 is close enough";
    room.RemoveMember(4);
    EXPECT_TRUE(room.Rebalance(1));
    EXPECT_EQ(room.TeamOf(1), "T2");
    EXPECT_FALSE(room.Rebalance(3));
}

// The group is a subset of the members: a player must be added first, can enter once, and leaves
// the group along with the room.
TEST(Room, ArenaGroupIsPartOfTheMembers) {
    Room room(1, Settings("DM", "", 0, 2));
    EXPECT_FALSE(room.EnterGroup(1)) << "not a member";
    room.AddMember(1);
    EXPECT_TRUE(room.EnterGroup(1));
    EXPECT_FALSE(room.EnterGroup(1)) << "already inside";
    room.AddMember(2);
    EXPECT_TRUE(room.IsFull());
    // This one call has to undo both things: player 1 drops out of the group, and the room of two
    // has a free place again.
    room.RemoveMember(1);
    EXPECT_FALSE(room.InGroup(1));
    EXPECT_FALSE(room.IsFull());
}

TEST(Room, AGadgetIsTakenOnce) {
    Room room(1, Settings());
    room.AddGadget(40, 3);
    // Starts at a value the gadget does not have, so the 3 checked below can only have come from
    // TakeGadget.
    int kind = -1;
    EXPECT_TRUE(room.TakeGadget(40, kind));
    EXPECT_EQ(kind, 3);
    EXPECT_FALSE(room.TakeGadget(40, kind));
}

// A bet outranks a password when a room is sorted into a category. Of the four rooms, one is open,
// one is protected, and both bet rooms count as Bet, including the one with a password.
TEST(RoomDirectory, ListsByCategoryAndLimit) {
    RoomDirectory rooms(10);
    rooms.Create(Settings("DM"));
    rooms.Create(Settings("DM", "pw"));
    rooms.Create(Settings("DM", "", 50));
    rooms.Create(Settings("DM", "pw", 50));
    EXPECT_EQ(rooms.List(RoomCategory::Open, 10).size(), 1u);
    EXPECT_EQ(rooms.List(RoomCategory::Protected, 10).size(), 1u);
    EXPECT_EQ(rooms.List(RoomCategory::Bet, 10).size(), 2u);
    EXPECT_EQ(rooms.List(RoomCategory::Bet, 1).size(), 1u);
    // A limit of 0 still gives valid JSON, an empty array.
    EXPECT_EQ(rooms.ListJson(RoomCategory::Open, 0), "[]");
    // No other value set by Settings contains "pw", so finding it in the list would mean the
    // password is sent to players who browse rooms.
    EXPECT_EQ(rooms.ListJson(RoomCategory::Protected, 10).find("pw"), std::string::npos);
}

// The limit counts rooms that exist now, not rooms ever created. With a limit of 2 the third
// Create returns nullptr, and closing one room makes the next Create succeed, so callers must
// check the pointer.
TEST(RoomDirectory, RefusesRoomsBeyondItsLimit) {
    RoomDirectory rooms(2);
    ASSERT_NE(rooms.Create(Settings()), nullptr);
    Room* second = rooms.Create(Settings());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(rooms.Create(Settings()), nullptr);
    rooms.Close(second->Id());
    EXPECT_NE(rooms.Create(Settings()), nullptr);
}

// One row of the join table: the room as set up, what the joining player typed, and the code
// expected back. An empty code means the join is allowed.
struct JoinCase {
    const char* name;
    const char* roomPassword;
    int capacity;
    int members;
    const char* typed;
    const char* expected;
};

// GoogleTest finds this overload through the namespace of JoinCase and prints the row's name
// instead of its raw bytes when a check fails.
void PrintTo(const JoinCase& c, std::ostream* os) {
    *os << c.name;
}

class JoinCheck : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinCheck, GivesTheRightCode) {
    const JoinCase& c = GetParam();
    Room room(1, Settings("DM", c.roomPassword, 0, c.capacity));
    for (int i = 0; i < c.members; ++i) room.AddMember(static_cast<PlayerId>(100 + i));
    EXPECT_EQ(RoomDirectory::JoinError(&room, c.typed), c.expected);
}

// The password is checked before the capacity: the last row fails both tests and must get "#05",
// not "#02". The row name becomes the end of the test name, so it may hold only letters, digits
// and underscores and must not repeat.
INSTANTIATE_TEST_SUITE_P(Table, JoinCheck,
                         ::testing::Values(JoinCase{"Open", "", 2, 1, "", ""},
                                           JoinCase{"OpenIgnoresTypedPassword", "", 2, 1, "x", ""},
                                           JoinCase{"RightPassword", "abc", 2, 1, "abc", ""},
                                           JoinCase{"WrongPassword", "abc", 2, 1, "abd", "#05"},
                                           JoinCase{"PrefixOfPassword", "abc", 2, 1, "ab", "#05"},
                                           JoinCase{"NoPasswordTyped", "abc", 2, 1, "", "#05"},
                                           JoinCase{"Full", "", 2, 2, "", "#02"},
                                           JoinCase{"FullAndLockedSaysPasswordFirst", "abc", 2, 2, "x",
                                                    "#05"}),
                         [](const ::testing::TestParamInfo<JoinCase>& info) { return info.param.name; });

// A failed room lookup can be passed straight in as nullptr; JoinError has to answer it before it
// reads the room.
TEST(RoomDirectory, NoRoomIsUnavailable) {
    EXPECT_EQ(RoomDirectory::JoinError(nullptr, ""), "#01");
}

// The first three rooms are each ruled out for a different reason: a password, a bet of 5, and one
// member in a room for one. With no candidate left the pick is nullptr.
TEST(RoomDirectory, RandomPickSkipsLockedBetAndFullRooms) {
    RoomDirectory rooms(10);
    rooms.Create(Settings("DM", "pw"));
    rooms.Create(Settings("DM", "", 5));
    Room* full = rooms.Create(Settings("DM", "", 0, 1));
    full->AddMember(1);
    std::mt19937_64 rng(3);
    EXPECT_EQ(rooms.PickOpenRoom(rng), nullptr);
    Room* open = rooms.Create(Settings("DM"));
    // Only one room qualifies now, so every draw must return it whatever the generator gives; the
    // fixed seed keeps the run repeatable.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(rooms.PickOpenRoom(rng), open);
}

// A verifier with fixed answers: "good" gives usable claims, "control" gives claims whose name
// contains a newline, and other tickets give no claims but a reason.
class FakeVerifier : public TicketVerifier {
public:
    TicketVerdict Verify(std::string_view ticket, std::int64_t now) const override {
        lastNow = now;
        if (ticket == "good") return {TicketClaims{"u1", "Ryu", 55, 7, now + 60}, {}};
        if (ticket == "control") return {TicketClaims{"u2", "a\nb", 0, 0, now + 60}, {}};
        return {std::nullopt, "bad signature"};
    }
    std::string Describe() const override { return "fake"; }
    // Verify is const in the interface but has to record the time it was given, hence mutable.
    mutable std::int64_t lastNow = 0;
};

// ReadLogin reads these by position, so the order matters: version, name, privilege, ticket,
// colour, ranking. The claimed values are only what the client says about itself.
Values LoginValues(const char* version, const char* claimedName, int claimedPrivilege, const char* ticket,
                   int colour, int claimedRanking) {
    return {Value(version), Value(claimedName), Value(claimedPrivilege),
            Value(ticket),  Value(colour),      Value(claimedRanking)};
}

// The ticket wins over the client's own claims: name "Ryu", privilege 55 and ranking 7 replace
// "Claimed", 0 and 0. Colour is not in the ticket and is still taken from the login.
TEST(Login, AValidTicketGivesNamePrivilegeAndRanking) {
    FakeVerifier v;
    const LoginVerdict r = ReadLogin(LoginValues("1", "Claimed", 0, "good", 4, 0), 9, v, 1000);
    ASSERT_TRUE(r.accepted);
    EXPECT_EQ(r.identity.name, "Ryu");
    EXPECT_EQ(r.identity.privilege, 55);
    EXPECT_EQ(r.identity.ranking, 7);
    EXPECT_EQ(r.identity.colour, 4);
    EXPECT_FALSE(r.identity.guest);
    // The caller's time must reach the verifier unchanged.
    EXPECT_EQ(v.lastNow, 1000);
}

// A bad ticket does not refuse the login, it only lowers it to a guest. The claimed privilege 55
// and ranking 1 both become 0, and "control" shows that verified claims with an unprintable name
// are dropped as a whole.
TEST(Login, WithoutAValidTicketThePlayerIsAnUnprivilegedGuestUnderItsChosenName) {
    FakeVerifier v;
    for (const char* ticket : {"", "forged", "control"}) {
        const LoginVerdict r = ReadLogin(LoginValues("1", "Kai", 55, ticket, 2, 1), 9, v, 1000);
        ASSERT_TRUE(r.accepted) << ticket;
        EXPECT_EQ(r.identity.name, "Kai") << ticket;
        EXPECT_EQ(r.identity.privilege, 0) << ticket;
        EXPECT_EQ(r.identity.ranking, 0) << ticket;
        EXPECT_TRUE(r.identity.accountId.empty()) << ticket;
        EXPECT_TRUE(r.identity.guest) << ticket;
        // A player who sent no ticket gets no note; one whose ticket was turned down does.
        EXPECT_EQ(r.ticketNote.empty(), std::string(ticket).empty()) << ticket;
    }
    GuestOnlyVerifier guests;
    EXPECT_TRUE(ReadLogin(LoginValues("1", "Kai", 0, "good", 0, 0), 3, guests, 0).identity.guest);
}

TEST(Login, AGuestNameThatCannotBeShownBecomesGuestAndItsId) {
    FakeVerifier v;
    struct Case {
        std::string chosen;
        std::string shown;
        bool noted;  // the login line says why the chosen name was not taken
    };
    // Names are trimmed, then checked. Blank ones fall back to the id without a note, since
    // nothing was rejected; names that are too long or hold control characters, line separators or
    // broken UTF-8 are noted. The id passed below is 9, hence "Guest9".
    const Case cases[] = {
        {"  Kai  ", "Kai", false},                                  // spaces around it trimmed
        {"Jo\xC3\xA3o Concei\xC3\xA7\xC3\xA3o", "Jo\xC3\xA3o Concei\xC3\xA7\xC3\xA3o", false},
        {"<color=red>Kai", "<color=red>Kai", false},                // clients show it escaped
        {std::string(20, 'n'), std::string(20, 'n'), false},
        {"", "Guest9", false},
        {"   ", "Guest9", false},
        {std::string(21, 'n'), "Guest9", true},                     // over 20 letters
        {"a\nb", "Guest9", true},
        {"tab\there", "Guest9", true},
        {"c1\xC2\x85", "Guest9", true},                            // U+0085 next line
        {"line\xE2\x80\xA8", "Guest9", true},                     // U+2028 line separator
        {"bad\xFF", "Guest9", true},                                // not UTF-8
    };
    for (const Case& c : cases) {
        const LoginVerdict r = ReadLogin(LoginValues("1", c.chosen.c_str(), 0, "", 0, 0), 9, v, 0);
        ASSERT_TRUE(r.accepted) << c.chosen;
        EXPECT_EQ(r.identity.name, c.shown) << c.chosen;
        EXPECT_EQ(!r.nameNote.empty(), c.noted) << c.chosen;
    }
    // Twenty letters of two bytes each are twenty letters, not forty.
    std::string accented;
    for (int i = 0; i < 20; ++i) accented += "\xC3\xA9";
    EXPECT_EQ(ReadLogin(LoginValues("1", accented.c_str(), 0, "", 0, 0), 9, v, 0).identity.name, accented);
}

// A wrong version, a missing value and a wrong type each refuse the login, but a number out of
// range does not: colour 9999 is brought down to 63 instead.
TEST(Login, MalformedValuesAreRefused) {
    FakeVerifier v;
    EXPECT_EQ(ReadLogin(LoginValues("2", "x", 0, "", 0, 0), 1, v, 0).code, FailCode::VersionMismatch);
    Values fewer = LoginValues("1", "x", 0, "", 0, 0);
    fewer.pop_back();
    EXPECT_FALSE(ReadLogin(fewer, 1, v, 0).accepted);
    Values wrongType = LoginValues("1", "x", 0, "", 0, 0);
    // Index 2 is the claimed privilege. A guest never receives it, yet its type is still checked.
    wrongType[2] = Value("zero");
    const LoginVerdict r = ReadLogin(wrongType, 1, v, 0);
    EXPECT_FALSE(r.accepted);
    EXPECT_EQ(r.code, FailCode::LoginRejected);
    EXPECT_EQ(ReadLogin(LoginValues("1", "x", 0, "", 9999, 0), 1, v, 0).identity.colour, 63)
        << "colour is clamped";
}

// For a key it cannot use, MakeTicketVerifier returns nullptr and puts the reason in error, which
// must mention the ticket.
TEST(TicketVerifier, ConfiguredKeyWithoutAVerifierIsAnError) {
    std::string error;
    EXPECT_NE(MakeTicketVerifier("", error), nullptr);
    EXPECT_EQ(MakeTicketVerifier("00ff", error), nullptr);
    EXPECT_NE(error.find("ticket"), std::string::npos);
}

// Strike returns true when the player should be dropped; times are in milliseconds. Two
// BadArguments add up to 4.0, and ten seconds at 0.2 per second take off 2.0.
TEST(PlayerGuard, StrikesAddUpFadeAndDrop) {
    PlayerGuard g;
    EXPECT_FALSE(g.Strike(Offence::BadArguments, 0));
    EXPECT_FALSE(g.Strike(Offence::BadArguments, 0));
    EXPECT_DOUBLE_EQ(g.Strikes(0), 4.0);
    EXPECT_DOUBLE_EQ(g.Strikes(10000), 2.0) << "0.2 per second fade";
    EXPECT_TRUE(g.Strike(Offence::Malformed, 10000)) << "garbage drops at once";
    // A new guard, so the strikes above do not count towards the three here.
    PlayerGuard h;
    EXPECT_FALSE(h.Strike(Offence::NotOwner, 0));
    EXPECT_FALSE(h.Strike(Offence::NotOwner, 0));
    EXPECT_TRUE(h.Strike(Offence::NotOwner, 0)) << "the third act on another's object";
}

// Four messages pass at time 0 and the other sixteen are refused. Half a second later there is
// still no allowance; after a full second there is one, so refused attempts must not push it back.
TEST(PlayerGuard, ChatRateAllowsABurstThenOneASecond) {
    PlayerGuard g;
    int allowed = 0;
    for (int i = 0; i < 20; ++i) allowed += g.AllowChat(0) ? 1 : 0;
    EXPECT_EQ(allowed, 4);
    EXPECT_FALSE(g.AllowChat(500));
    EXPECT_TRUE(g.AllowChat(1000));
}

// The command line wins for the port, 9100 over 9000, although --config comes before it. Values
// given in only one place are kept, and both "--name=value" and "--name value" are accepted.
TEST(Options, CommandLineOverridesTheConfigFile) {
    const test_support::ScratchFolder scratch("arena-server-config");
    const std::string path = (scratch / "arena-server-config.json").string();
    {
        std::FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr) << path;
        std::fputs(R"({"port": 9000, "max-rooms": 5, "gadget-interval": 2.5})", f);
        // Closing flushes the buffered text; the parser opens the file by path and could otherwise
        // find it empty.
        std::fclose(f);
    }
    const CommandLine cl = ParseCommandLine({"--config", path, "--port=9100", "--max-players", "12"});
    ASSERT_EQ(cl.error, "");
    EXPECT_EQ(cl.settings.port, 9100);
    EXPECT_EQ(cl.settings.maxRooms, 5);
    EXPECT_EQ(cl.settings.maxPlayers, 12);
    EXPECT_DOUBLE_EQ(cl.settings.gadgetIntervalSeconds, 2.5);
}

// 65536 is one above the highest port, "12ab" starts as a number but does not end as one, and
// "nan" reads as a floating-point number yet is no usable interval. Unreadable files are errors
// too, not silently skipped.
TEST(Options, RefusesWhatItCannotUse) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--port", "65536"},
                                               {"--port", "12ab"},
                                               {"--max-players", "0"},
                                               {"--gadget-interval", "nan"},
                                               {"--bogus", "1"},
                                               {"stray"},
                                               {"--password-file", "/nonexistent/file"},
                                               {"--config", "/nonexistent/file"}}) {
        EXPECT_NE(ParseCommandLine(args).error, "") << args[0];
    }
    EXPECT_TRUE(ParseCommandLine({"--help"}).help);
}

// Quotes and backslashes are escaped and a newline becomes \x0a, so "event=kick" after a line
// break stays inside the quoted value. With a limit of 4, longer text is cut and marked with dots
// before the closing quote.
TEST(EventLog, PlayerTextCannotForgeLinesOrFields) {
    EXPECT_EQ(QuoteForLog("plain"), "\"plain\"");
    EXPECT_EQ(QuoteForLog("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(QuoteForLog("x\ny event=kick"), "\"x\\x0ay event=kick\"");
    EXPECT_EQ(QuoteForLog(std::string(200, 'z'), 4), "\"zzzz...\"");
}

}  // namespace
}  // namespace arena::server
