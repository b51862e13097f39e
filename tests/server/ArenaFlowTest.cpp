// The real arena-server over loopback: the arena (fighters, state, relays, kills, respawns,
// chat, gadgets), leaving and disconnects.
#include "ServerFixture.hpp"
#include "platform/net/Codec.hpp"
#include "platform/net/Value.hpp"
#include "platform/signin/ScoreReceipt.hpp"
#include "platform/signin/SessionTicket.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace arena::server::test {
namespace {

using engine::net::kSessionView;

// Fills in only the name, the match and the gadgets; the rest keeps RoomRequest's defaults. The
// tests expect the teams T1 and T2 in such a room.
RoomRequest TeamRoom(bool gadgets = false) {
    RoomRequest r;
    r.name = "arena";
    r.match = "TM";
    r.gadgets = gadgets;
    return r;
}

// Two players of a team room, both spawned. The server keeps its shipped peer time-out, so that
// a loaded machine holding up this process for a moment drops nobody.
class Duel : public ServerFixture {
protected:
    // Player a creates the room and spawns first, b joins and spawns second. The tests rely on
    // that order: a is in T1 and b in T2.
    void SetUp() override {
        if (peerTimeoutMs > 0) StartServer({"--peer-timeout-ms", std::to_string(peerTimeoutMs)});
        else StartServer({});
        pa_ = &LoggedIn("a");
        pb_ = &LoggedIn("b");
        roomId = CreateAndEnter(a(), TeamRoom());
        JoinAndEnter(b(), roomId);
        // The argument is the form to spawn in, which comes back as the last item of the fighter's
        // initial data. The result is the fighter's view id, 0 on failure.
        fighterA = a().Respawn(0);
        fighterB = b().Respawn(1);
        ASSERT_NE(fighterA, 0u);
        ASSERT_NE(fighterB, 0u);
        // Each client must know the other's fighter before a test starts, since the tests look it
        // up with at(), which throws when it is absent.
        ASSERT_TRUE(WaitAll([&] { return a().HasObject(fighterB) && b().HasObject(fighterA); }));
    }
    TestClient& a() { return *pa_; }
    TestClient& b() { return *pb_; }

    int peerTimeoutMs = 0;  // 0: the shipped one
    int roomId = 0;
    ViewId fighterA = 0;
    ViewId fighterB = 0;

private:
    // Pointers, because the clients exist only after SetUp has logged them in. a() and b() must
    // not be called earlier.
    TestClient* pa_ = nullptr;
    TestClient* pb_ = nullptr;
};

// Both clients hold the fighter under the same view id, but the server gives each its own
// template: one for the player who controls it, one for those who watch.
TEST_F(Duel, FightersAreOwnerVariantForTheOwnerAndReplicasForOthers) {
    const auto& mine = a().Objects().at(fighterA);
    const auto& theirs = b().Objects().at(fighterA);
    EXPECT_EQ(mine.templateName, "Fighter");
    EXPECT_TRUE(mine.isMine);
    EXPECT_EQ(theirs.templateName, "FighterReplica");
    EXPECT_FALSE(theirs.isMine);
    EXPECT_EQ(theirs.stateLayout, "vvsf");
    // name, owner id, team, fighter record, upgrade record, rank, privilege, ranking, badge, form
    const Values& d = theirs.initialData;
    ASSERT_EQ(d.size(), 10u);
    // These guests logged in without a name, so the server names them after their id: id 7 is
    // shown as "Guest7". The "a" given to LoggedIn is not the player's name.
    EXPECT_EQ(d[0].AsString(), "Guest" + std::to_string(a().Id()));
    EXPECT_EQ(static_cast<unsigned>(d[1].AsInt()), a().Id());
    EXPECT_EQ(d[2].AsString(), "T1");
    EXPECT_EQ(d[3].AsString(),
              R"({"data":"00","characterTransformation":0,"characterSkin":0,"nicknameColor":0})");
    EXPECT_EQ(d[4].AsString(), R"([{"Type":0,"Value":1.0}])");
    EXPECT_EQ(d[6].AsInt(), 0) << "a guest has no privilege";
    EXPECT_EQ(b().Objects().at(fighterB).initialData[2].AsString(), "T2") << "teams are kept balanced";
    // b spawned with Respawn(1), so its form is 1.
    EXPECT_EQ(b().Objects().at(fighterB).initialData[9].AsInt(), 1);
    EXPECT_TRUE(b().WaitCall("Initialize", 2000, fighterA));
}

TEST_F(Duel, OwnersStateReachesTheOtherPlayer) {
    ASSERT_TRUE(a().SendState(fighterA, State(3.5f, 1.25f)));
    ASSERT_TRUE(WaitAll([&] { return b().LatestState(fighterA) != nullptr; }));
    EXPECT_EQ(b().LatestState(fighterA)->values, State(3.5f, 1.25f));
    // The server does not echo a state to its sender.
    EXPECT_EQ(a().LatestState(fighterA), nullptr);
    // A stream of moves arrives in order, ending at the last one.
    for (int i = 1; i <= 10; ++i) {
        a().SendState(fighterA, State(3.5f + i * 0.2f, 1.25f));
        PumpAll(55);
    }
    // The tenth move is 3.5 + 10 × 0.2 = 5.5. Waiting for exactly that value shows that no older
    // move replaced it.
    ASSERT_TRUE(WaitAll([&] { return b().LatestState(fighterA)->values == State(5.5f, 1.25f); }));
    // Eleven states were sent in all. Some may be lost on the way as long as the last one arrives,
    // so the test asks for only five.
    EXPECT_GE(b().StateCount(fighterA), 5);
}

TEST_F(Duel, FighterCallsAreRelayedToWhoNeedsThem) {
    // One row per call: what the owner sends, what the server passes on, and who gets it. The
    // arguments may change on the way: NetworkSpecial is sent with 12.5 and 2 but arrives with 2
    // alone, and DisableTechnique gains a 0.
    struct Relay {
        const char* sent;
        Values args;
        const char* received;
        Values receivedArgs;
        bool toOwner;
        bool toOthers;
    };
    const std::vector<Relay> relays = {
        {"Flip", {Value(-1)}, "OnFlipNetwork", {Value(-1)}, false, true},
        {"NetworkSpecial", {Value(12.5f), Value(2)}, "OnNetworkSpecial", {Value(2)}, false, true},
        {"DisableTechnique", {}, "OnDisableTechnique", {Value(0)}, false, true},
        {"UpdateScore", {Value(4)}, "OnUpdateScore", {Value(4)}, false, true},
        {"RequestUseItem", {Value(1)}, "UseItem", {Value(1)}, true, false},
    };
    for (const Relay& r : relays) {
        SCOPED_TRACE(r.sent);
        // Cleared for every row, so that the counts below start from nothing.
        a().ClearCalls();
        b().ClearCalls();
        ASSERT_TRUE(a().Call(fighterA, r.sent, r.args));
        TestClient& receiver = r.toOwner ? a() : b();
        const auto got = receiver.WaitCall(r.received, 2000, fighterA);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->args, r.receivedArgs);
        // Time for a wrong or doubled relay to arrive. Without it the zero counts below would pass
        // too early.
        PumpAll(100);
        EXPECT_EQ(a().CountCalls(r.received), r.toOwner ? 1 : 0);
        EXPECT_EQ(b().CountCalls(r.received), r.toOthers ? 1 : 0);
    }
}

TEST_F(Duel, TransformationsStayWithinTheOwnedForms) {
    // b spawned at form 1, its highest owned form: up is refused, down is granted to everyone.
    ASSERT_TRUE(b().Call(fighterB, "UpdateTransformation", {Value(true)}));
    // A refusal sends nothing back to wait for, so the test gives an unwanted call 200 ms to show
    // up.
    PumpAll(200);
    EXPECT_EQ(b().CountCalls("OnRequestTransformation"), 0);
    // Goes from form 1 to form 0. The call that comes back carries the new form, not the
    // direction.
    ASSERT_TRUE(b().Call(fighterB, "UpdateTransformation", {Value(false)}));
    const auto own = b().WaitCall("OnRequestTransformation", 2000, fighterB);
    const auto other = a().WaitCall("OnRequestTransformation", 2000, fighterB);
    ASSERT_TRUE(own && other);
    EXPECT_EQ(own->args, Values{Value(0)});
    EXPECT_EQ(other->args, Values{Value(0)});
    ASSERT_TRUE(b().Call(fighterB, "UpdateTransformation", {Value(false)}));
    PumpAll(200);
    EXPECT_EQ(b().CountCalls("OnRequestTransformation"), 1) << "no form below the base form";
}

TEST_F(Duel, AKillScoresForTheOtherTeamAndAllowsARespawn) {
    b().ClearCalls();
    a().ClearCalls();
    // The victim reports its own death and names the killer by player id.
    ASSERT_TRUE(b().Die(static_cast<int>(a().Id())));
    for (TestClient* c : {&a(), &b()}) {
        const auto line = c->WaitCall("UpdateLogPVP", 2000, c->RoomView());
        ASSERT_TRUE(line);
        ASSERT_EQ(line->args.size(), 10u);
        EXPECT_EQ(static_cast<unsigned>(line->args[1].AsInt()), a().Id()) << "the owner id pays the killer";
        EXPECT_EQ(static_cast<unsigned>(line->args[9].AsInt()), b().Id()) << "the victim's id";
        EXPECT_EQ(line->args[5].AsString(), "T2") << "target team";
        EXPECT_EQ(line->args[6].AsString(), "T1") << "owner team";
    }
    EXPECT_TRUE(b().WaitCall("SetRespawEnabled", 2000));
    // Only the victim may respawn, so a is given time to receive a call that should not come.
    PumpAll(200);
    EXPECT_EQ(a().CountCalls("SetRespawEnabled"), 0);
    // The dead fighter disappears for its owner too, not just for the others.
    ASSERT_TRUE(WaitAll([&] { return !a().HasObject(fighterB) && !b().HasObject(fighterB); }));

    // A later arrival sees the score: team 1 killed a member of team 2.
    TestClient& c = LoggedIn("c");
    JoinAndEnter(c, roomId);
    // The first number is team T1's score, the second T2's.
    EXPECT_EQ(c.JoinScores(), std::make_pair(1, 0));
    EXPECT_TRUE(c.HasObject(fighterA));
    EXPECT_TRUE(c.WaitCall("Initialize", 2000, fighterA));
    // A late arrival is sent the living fighters only.
    EXPECT_FALSE(c.HasObject(fighterB));

    const ViewId again = b().Respawn(0);
    ASSERT_NE(again, 0u);
    // Each life is a new object with a new view id, so ids kept from an earlier life are of no
    // use.
    EXPECT_NE(again, fighterB);
    EXPECT_TRUE(WaitAll([&] { return a().HasObject(again) && c.HasObject(again); }));
    // A second death report for the same fighter counts once.
    ASSERT_TRUE(b().Die(static_cast<int>(a().Id())));
    ASSERT_TRUE(b().Die(static_cast<int>(a().Id())));
    PumpAll(300);
    // Three deaths were reported in this test: one for the first fighter and two for the second.
    // Only two kills may be logged.
    EXPECT_EQ(server_.CountLines({"event=kill"}), 2);
}

// Signed-in players (tickets of a test backend key) on a server with a receipt key.
class Receipts : public ServerFixture {
protected:
    void SetUp() override {
        // The process id in the name keeps test runs at the same time from sharing a key file.
        keyFile = std::filesystem::temp_directory_path() / ("arena_receipt_" + std::to_string(::getpid()) + ".key");
        // The file must not exist yet, so that the server makes a new key and writes it there.
        std::filesystem::remove(keyFile);
        // The server gets only the public half of the backend's key: enough to check tickets, not
        // to issue them.
        StartServer({"--ticket-key", backend.Public().Hex(), "--receipt-key-file", keyFile.string()});
        std::ifstream in(keyFile);
        std::string seed;
        in >> seed;
        // The file holds the seed of the server's key pair. The test derives the pair from it and
        // keeps the public half for checking receipts.
        auto key = engine::signin::KeyPair::FromSeedHex(seed);
        ASSERT_TRUE(key) << "the server wrote its new key to the file";
        serverKey = key->Public();
    }
    void TearDown() override {
        ServerFixture::TearDown();
        std::filesystem::remove(keyFile);
    }
    // Login data with a ticket signed by the key whose public half the server was started with.
    LoginData SignedIn(const std::string& uid, const std::string& name) {
        LoginData d;
        d.ticket = engine::signin::EncodeTicket({uid, name, 0, 0, 4'000'000'000LL}, backend);
        return d;
    }
    // The newest receipt a client got, checked against the server's key.
    std::optional<engine::signin::ScoreReceipt> LastReceipt(TestClient& c) {
        // Stays empty when the client got no receipt. Calls are read in order of arrival, so the
        // last one assigned is the newest.
        std::optional<engine::signin::ScoreReceipt> last;
        for (const auto& call : c.Calls())
            if (call.method == "ScoreReceipt" && call.args.size() == 1) {
                // Every receipt is checked, not just the newest, so one bad signature among the
                // older ones fails the test as well.
                auto r = engine::signin::VerifyReceipt(call.args[0].AsString(), {serverKey});
                EXPECT_EQ(r.status, engine::signin::ReceiptCheck::kOk);
                last = r.receipt;
            }
        return last;
    }

    engine::signin::KeyPair backend = engine::signin::KeyPair::Generate();
    engine::signin::PublicKey serverKey;
    std::filesystem::path keyFile;
};

TEST_F(Receipts, EachKillAndDeathOfAVisitIsSignedForThePlayerOnly) {
    const std::string ua = "u00000000000000000000000000000001", ub = "u00000000000000000000000000000002";
    // Both players share a name, so only the user id in a receipt can tell them apart.
    TestClient& a = LoggedIn("a", SignedIn(ua, "Same"));
    TestClient& b = LoggedIn("b", SignedIn(ub, "Same"));
    TestClient& guest = LoggedIn("guest");
    const int room = CreateAndEnter(a, RoomRequest{});
    JoinAndEnter(b, room);
    JoinAndEnter(guest, room);
    for (int round = 1; round <= 2; ++round) {
        // A death removes the fighter, so b has to spawn again before each one.
        ASSERT_NE(b.Respawn(0), 0u);
        ASSERT_TRUE(b.Die(static_cast<int>(a.Id())));
        // One receipt each per round: a's for the kill, b's for the death. Player a has no fighter
        // yet; its id in b's report is enough to credit it.
        ASSERT_TRUE(WaitAll([&] { return a.CountCalls("ScoreReceipt") == round && b.CountCalls("ScoreReceipt") == round; }));
    }
    // The guest kills b: nothing for the guest; b's deaths still count.
    ASSERT_NE(b.Respawn(0), 0u);
    ASSERT_TRUE(b.Die(static_cast<int>(guest.Id())));
    ASSERT_TRUE(WaitAll([&] { return b.CountCalls("ScoreReceipt") == 3; }));
    // A fall is no kill.
    ASSERT_NE(a.Respawn(0), 0u);
    // Naming oneself as the killer is how a fall is reported. It adds a death and no kill.
    ASSERT_TRUE(a.Die(static_cast<int>(a.Id())));
    ASSERT_TRUE(WaitAll([&] { return a.CountCalls("ScoreReceipt") == 3; }));
    PumpAll(100);
    EXPECT_EQ(guest.CountCalls("ScoreReceipt"), 0);

    // Receipts carry running totals for the visit, so the newest is enough. For a that is two
    // kills from the rounds and one fall; for b, two deaths in the rounds and one by the guest.
    const auto ra = LastReceipt(a), rb = LastReceipt(b);
    ASSERT_TRUE(ra && rb);
    EXPECT_EQ(ra->userId, ua);
    EXPECT_EQ(ra->kills, 2);
    EXPECT_EQ(ra->deaths, 1);
    EXPECT_EQ(rb->userId, ub);
    EXPECT_EQ(rb->kills, 0);
    EXPECT_EQ(rb->deaths, 3);
    EXPECT_NE(ra->visit, rb->visit);
    EXPECT_LE(ra->start, ra->time);

    // A new visit starts from nothing, under a new id.
    ASSERT_TRUE(b.Leave());
    JoinAndEnter(b, room);
    ASSERT_NE(b.Respawn(0), 0u);
    ASSERT_TRUE(b.Die(static_cast<int>(a.Id())));
    ASSERT_TRUE(WaitAll([&] { return a.CountCalls("ScoreReceipt") == 4; }));
    EXPECT_EQ(LastReceipt(a)->kills, 3) << "a is still in its first visit";
    // The calls were never cleared, so the first receipt of b's new visit is its fourth overall.
    // Its death total, however, is back at 1.
    ASSERT_TRUE(WaitAll([&] { return b.CountCalls("ScoreReceipt") == 4; }));
    EXPECT_EQ(LastReceipt(b)->deaths, 1);
    EXPECT_NE(LastReceipt(b)->visit, rb->visit);
}

TEST_F(Duel, OnlyTheOwnerActsOnAFighter) {
    // b tries to move, flip and kill a's fighter.
    b().Net().SendRaw(engine::net::kStateChannel,
                      engine::net::Encode(
                          engine::net::ClientMessage(engine::net::StateMessage{fighterA, 0, State(99, 99), {}})),
                      false);
    // A true result does not mean that the server acted on the call; the refusals appear in its
    // log below.
    ASSERT_TRUE(b().Call(fighterA, "Flip", {Value(1)}));
    ASSERT_TRUE(b().Call(fighterA, "UpdateTransformation", {Value(true)}));
    PumpAll(300);
    EXPECT_EQ(a().CountCalls("OnFlipNetwork"), 0);
    EXPECT_EQ(a().CountCalls("OnRequestTransformation"), 0);
    EXPECT_EQ(b().LatestState(fighterA), nullptr);
    // Two refused calls must be logged as such. The forged state is not counted on here.
    EXPECT_GE(server_.CountLines({"event=refused", "kind=not-owner"}), 2);
    EXPECT_TRUE(a().HasObject(fighterA));
}

TEST_F(Duel, ArenaChatGoesToTheRoom) {
    TestClient& outsider = LoggedIn("outsider");
    ASSERT_TRUE(a().Call(a().RoomView(), "UpdateChat", {Value("gg")}));
    const auto line = b().WaitCall("UpdateChat", 2000, b().RoomView());
    ASSERT_TRUE(line);
    // name, message, colour, ranking, privilege
    ASSERT_EQ(line->args.size(), 5u);
    EXPECT_EQ(line->args[1].AsString(), "gg");
    EXPECT_EQ(line->args[4].AsInt(), 0);
    // The outsider is logged in but in no room, and is pumped by itself to catch a line sent to it
    // by mistake.
    outsider.PumpFor(200);
    EXPECT_EQ(outsider.CountCalls("UpdateChat"), 0);
    // Oversize lines are refused, not cut.
    ASSERT_TRUE(a().Call(a().RoomView(), "UpdateChat", {Value(std::string(500, 'x'))}));
    PumpAll(200);
    // Still the one short line from before: nothing of the long one came through, not even a
    // shortened part.
    EXPECT_EQ(b().CountCalls("UpdateChat"), 1);
}

// Lines about arrivals also have four arguments, so the third one decides. The size is tested
// first to keep that index in range.
bool IsLeaveLine(const engine::net::CallReceivedEvent& c) {
    return c.args.size() == 4 && c.args[2].AsString() == "#1";
}

TEST_F(Duel, LeavingTellsTheRoomAndTheLastOneClosesIt) {
    ASSERT_TRUE(b().Leave());
    const auto line = a().WaitCallWhere("UpdateLog", IsLeaveLine, 2000, a().RoomView());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->args[0].AsString(), "Guest" + std::to_string(b().Id()));
    ASSERT_TRUE(WaitAll([&] { return !a().HasObject(fighterB); }));
    EXPECT_EQ(b().RoomView(), 0u) << "the leaver's room objects are gone";
    EXPECT_TRUE(b().Objects().empty());
    // One player is left, so the room is still listed, with a count of 1.
    EXPECT_NE(b().RoomList("Open")->find("\"CP\":1"), std::string::npos);
    ASSERT_TRUE(a().Leave());
    // The list is empty as soon as the last player has left.
    EXPECT_EQ(*a().RoomList("Open"), "[]");
    EXPECT_TRUE(server_.WaitForLine({"event=room-closed", "room=" + std::to_string(roomId)}));
    // Both can start again elsewhere.
    EXPECT_TRUE(a().CreateRoom(TeamRoom()).ok);
}

// The same duel on a server with a short peer time-out, to see a silent player lost.
class DuelShortTimeout : public Duel {
protected:
    // The value must be set before Duel::SetUp, which reads it to start the server.
    void SetUp() override {
        peerTimeoutMs = 1000;
        Duel::SetUp();
    }
};

TEST_F(DuelShortTimeout, ADisconnectMidMatchRemovesThePlayersObjects) {
    TestClient& c = LoggedIn("c");
    JoinAndEnter(c, roomId);
    // Drops what arrived while players were joining, so that the waits below see only what follows
    // the loss of b.
    a().ClearCalls();
    c.ClearCalls();
    b().Abandon();  // gone without a word; found out by the time-out
    // The time-out is 1 s. The wait allows 8 s, so a slow machine does not fail the test.
    ASSERT_TRUE(WaitAll([&] { return !a().HasObject(fighterB) && !c.HasObject(fighterB); }, 8000));
    ASSERT_TRUE(a().WaitCallWhere("UpdateLog", IsLeaveLine, 2000, a().RoomView()));
    // The match goes on for the others.
    ASSERT_TRUE(a().SendState(fighterA, State(7, 7)));
    ASSERT_TRUE(
        WaitAll([&] { return c.LatestState(fighterA) && c.LatestState(fighterA)->values == State(7, 7); }));
    c.Disconnect();
    EXPECT_TRUE(a().WaitCallWhere("UpdateLog", IsLeaveLine, 2000, a().RoomView()));
}

TEST_F(ServerFixture, GadgetsAppearAndTheFirstPickUpWins) {
    // At most one gadget at a time, so both players must reach for the same one.
    StartServer({"--gadget-interval", "0.2", "--max-gadgets", "1", "--seed", "7"});
    TestClient& a = LoggedIn("a");
    TestClient& b = LoggedIn("b");
    const int room = CreateAndEnter(a, TeamRoom(/*gadgets=*/true));
    JoinAndEnter(b, room);
    ASSERT_TRUE(WaitAll([&] { return a.FindObject("Gadget") != 0 && b.FindObject("Gadget") != 0; }, 3000));
    const ViewId gadget = a.FindObject("Gadget");
    // A copy, because the object is gone by the time its kind is compared with the log line.
    const Values data = a.Objects().at(gadget).initialData;
    ASSERT_EQ(data.size(), 2u);
    EXPECT_GE(data[0].AsInt(), 0);
    EXPECT_LE(data[0].AsInt(), 3);
    // Both ask for it before either hears the outcome. a's request goes out first and is expected
    // to win.
    ASSERT_TRUE(a.Call(gadget, "PegarGadget", {Value(0)}));
    ASSERT_TRUE(b.Call(gadget, "PegarGadget", {Value(0)}));
    const auto line = b.WaitCall("UpdateLogGadget", 2000);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->args[0].AsString(), "Guest" + std::to_string(a.Id()));
    EXPECT_EQ(line->args[3].AsInt(), data[0].AsInt());
    EXPECT_EQ(static_cast<unsigned>(line->args[4].AsInt()), a.Id()) << "the winner's id, so only it applies the effect";
    PumpAll(150);
    // The sum is 2 when each client got one line; a second announcement for b's late request would
    // raise it.
    EXPECT_EQ(a.CountCalls("UpdateLogGadget") + b.CountCalls("UpdateLogGadget"), 2)
        << "announced once to each";
    // Checked by view id, since another gadget may have appeared in the meantime.
    EXPECT_FALSE(a.HasObject(gadget));
    EXPECT_EQ(server_.CountLines({"event=gadget-taken"}), 1);
    // No room without gadgets gets any.
    TestClient& c = LoggedIn("c");
    CreateAndEnter(c, TeamRoom(false));
    // 600 ms is three gadget intervals, long enough for one to appear if the setting were ignored.
    c.PumpFor(600);
    EXPECT_EQ(c.FindObject("Gadget"), 0u);
}

TEST_F(ServerFixture, GuestsAreShownToTheRoomUnderTheirChosenNames) {
    StartServer();
    // Nine guests with names of twenty three-byte letters: the room's player list passes its size
    // bound in the middle of a letter, and must still arrive as readable text.
    std::string euros;
    // The euro sign is three bytes in UTF-8, so each name is 60 bytes long.
    for (int i = 0; i < 20; ++i) euros += "\xE2\x82\xAC";
    std::vector<TestClient*> players;
    for (int i = 0; i < 9; ++i) {
        LoginData l;
        l.name = euros;
        players.push_back(&LoggedIn("p" + std::to_string(i), l));
    }
    const int room = CreateAndEnter(*players[0], TeamRoom());
    for (int i = 1; i < 9; ++i) JoinAndEnter(*players[i], room);
    const auto joined = players[0]->WaitCallWhere(
        "UpdateLog", [](const engine::net::CallReceivedEvent& c) { return c.args.size() == 4; }, 2000,
        players[0]->RoomView());
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->args[0].AsString(), euros);
    // The last to enter is the one whose list holds all nine names.
    const auto info = players[8]->WaitCall("RoomInfo", 2000, players[8]->RoomView());
    ASSERT_TRUE(info) << "the list of players arrives";
    const std::string names = info->args[2].AsString();
    EXPECT_TRUE(names.starts_with(euros + ", ")) << names;
    // Nine names of 60 bytes and eight separators of 2 make 556 bytes, over the bound of 512.
    // Eight names with separators take 496, and the 16 bytes left hold five letters and one stray
    // byte, so a plain cut would split a letter.
    EXPECT_LE(names.size(), 512u);
    EXPECT_TRUE(engine::net::IsValidUtf8(names));
    const ViewId fighter = players[0]->Respawn();
    ASSERT_NE(fighter, 0u);
    ASSERT_TRUE(WaitAll([&] { return players[1]->HasObject(fighter); }));
    EXPECT_EQ(players[1]->Objects().at(fighter).initialData[0].AsString(), euros) << "the name tag's name";
}

TEST_F(ServerFixture, TeamsStayBalancedAsPlayersComeAndGo) {
    StartServer();
    std::vector<TestClient*> players;
    for (int i = 0; i < 4; ++i) players.push_back(&LoggedIn("p" + std::to_string(i)));
    const int room = CreateAndEnter(*players[0], TeamRoom());
    for (int i = 1; i < 4; ++i) JoinAndEnter(*players[i], room);
    // Spawns the player to learn its team, so it can be used again only after that player's
    // fighter has died.
    auto teamOf = [&](TestClient& c) {
        const ViewId v = c.Respawn();
        EXPECT_NE(v, 0u);
        return c.Objects().at(v).initialData[2].AsString();
    };
    std::vector<std::string> teams;
    for (TestClient* p : players) teams.push_back(teamOf(*p));
    // Each spawn goes to the smaller team, and to T1 when they are equal.
    EXPECT_EQ(teams, (std::vector<std::string>{"T1", "T2", "T1", "T2"}));
    // Both T2 players leave: the next T1 player to respawn moves over.
    ASSERT_TRUE(players[1]->Leave());
    ASSERT_TRUE(players[3]->Leave());
    // A team is chosen at spawning, so the player has to die before it can change sides.
    ASSERT_TRUE(players[2]->Die(static_cast<int>(players[0]->Id())));
    ASSERT_TRUE(players[2]->WaitCall("SetRespawEnabled", 2000));
    // With two players in T1 and none in T2, the move makes it one against one.
    EXPECT_EQ(teamOf(*players[2]), "T2");
}

}  // namespace
}  // namespace arena::server::test
