// The game server in this process with a ticket verifier standing in for the backend's: players
// with tickets play under the ticket's name, privilege and ranking.
#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>

#include "GameServer.hpp"
#include "TestClient.hpp"

namespace arena::server {
namespace {

using engine::net::kSessionView;
using engine::net::Value;
using testclient::LoginData;
using testclient::RoomRequest;
using testclient::TestClient;

// The false turns off exceptions: text that is not JSON gives a discarded value, which is no
// object, so the result is -1, as it is for a record without "ID".
int RoomIdOf(const std::string& record) {
    const auto j = nlohmann::json::parse(record, nullptr, false);
    return j.is_object() ? j.value("ID", -1) : -1;
}

// Knows two tickets: Sensei with privilege 55 and ranking 3, Kenji with 0 and 12. The values
// differ so that a mix-up of the two players shows. Any other ticket gets a reason and no claims.
class TestTickets : public TicketVerifier {
public:
    TicketVerdict Verify(std::string_view ticket, std::int64_t now) const override {
        // The expiry is counted from the now passed in, so these tickets are always 600 ahead of
        // the moment they are checked.
        if (ticket == "ticket-of-sensei") return {TicketClaims{"u-sensei", "Sensei", 55, 3, now + 600}, {}};
        if (ticket == "ticket-of-kenji") return {TicketClaims{"u-kenji", "Kenji", 0, 12, now + 600}, {}};
        return {std::nullopt, "unknown ticket"};
    }
    std::string Describe() const override { return "test tickets"; }
};

// Runs the server on a thread of the test process, which lets the test hand it a verifier of its
// own, while the clients still connect over loopback. The test thread drives the clients and loop_
// drives the server.
class InProcessServer : public ::testing::Test {
protected:
    void SetUp() override {
        Settings s;
        s.bindAddress = "127.0.0.1";
        s.port = 0;
        s.statsIntervalSeconds = 0;
        server_ = std::make_unique<GameServer>(s, log_, std::make_unique<TestTickets>());
        std::string error;
        // Starts before the thread exists, so that the port is settled by the time a test asks for
        // it.
        ASSERT_TRUE(server_->Start(error)) << error;
        loop_ = std::thread([this] {
            while (!stop_) server_->RunOnce(5);
        });
    }
    void TearDown() override {
        // The loop looks at this flag between two RunOnce calls, so it ends after the one in
        // progress. The join has to come before Shutdown, or both threads would use the server at
        // once.
        stop_ = true;
        loop_.join();
        server_->Shutdown();
    }
    std::unique_ptr<TestClient> Login(const std::string& label, const std::string& ticket,
                                      const std::string& claim) {
        auto c = std::make_unique<TestClient>(label);
        LoginData l;
        l.ticket = ticket;
        l.name = claim;
        // No ticket grants 99, so this number would give away a privilege taken from the client's
        // claim.
        l.privilege = 99;
        // ASSERT_TRUE cannot be used in a function that returns a value; a failed login is
        // recorded and the test goes on.
        EXPECT_TRUE(c->Login("127.0.0.1", server_->Port(), l));
        return c;
    }

    // Declared before server_, so it is destroyed after the server that was given it.
    EventLog log_{nullptr};
    std::unique_ptr<GameServer> server_;
    std::thread loop_;
    std::atomic<bool> stop_{false};
};

// Follows the ticket's values along three ways to other players: the log entry on entering the
// arena, the chat lines, and the initial data of a fighter.
TEST_F(InProcessServer, TicketHoldersPlayUnderTheirTicketsIdentity) {
    auto sensei = Login("sensei", "ticket-of-sensei", "ignored");
    auto kenji = Login("kenji", "ticket-of-kenji", "Sensei");  // claims someone else's name
    const auto made = sensei->CreateRoom(RoomRequest{});
    ASSERT_TRUE(made.ok);
    ASSERT_TRUE(sensei->EnterArena());
    ASSERT_TRUE(kenji->JoinRoom(RoomIdOf(made.roomRecord)).ok);
    ASSERT_TRUE(kenji->EnterArena());

    const auto self = kenji->WaitCall("UpdateLogSelf", 2000);
    ASSERT_TRUE(self);
    EXPECT_EQ(self->args[0].AsString(), "Kenji");
    EXPECT_EQ(self->args[3].AsInt(), 12);

    ASSERT_TRUE(kenji->Call(kenji->RoomView(), "UpdateChat", {Value("hi")}));
    const auto fromKenji = sensei->WaitCall("UpdateChat", 2000);
    ASSERT_TRUE(fromKenji);
    EXPECT_EQ(fromKenji->args[0].AsString(), "Kenji");
    EXPECT_EQ(fromKenji->args[3].AsInt(), 12) << "ranking";
    EXPECT_EQ(fromKenji->args[4].AsInt(), 0) << "privilege";
    ASSERT_TRUE(sensei->Call(sensei->RoomView(), "UpdateChat", {Value("welcome")}));
    // Picks the line by its text, so that another UpdateChat, such as one for kenji's own "hi", is
    // not taken for it.
    const auto fromSensei = kenji->WaitCallWhere(
        "UpdateChat", [](const auto& c) { return c.args[1].AsString() == "welcome"; }, 2000);
    ASSERT_TRUE(fromSensei);
    EXPECT_EQ(fromSensei->args[4].AsInt(), 55);

    const auto fighter = sensei->Respawn();
    ASSERT_NE(fighter, 0u);
    // The fighter reaches kenji over the network some time after the respawn, and at() below would
    // throw for an object he does not have yet.
    ASSERT_TRUE(kenji->WaitFor([&] { return kenji->HasObject(fighter); }, 2000));
    const auto& data = kenji->Objects().at(fighter).initialData;
    // Here the name is at 0, the privilege at 6 and the ranking at 7, unlike the chat arguments,
    // where the ranking is at 3 and the privilege at 4.
    EXPECT_EQ(data[0].AsString(), "Sensei");
    EXPECT_EQ(data[6].AsInt(), 55);
    EXPECT_EQ(data[7].AsInt(), 3);
}

TEST_F(InProcessServer, OnlyPrivilegedPlayersChangeTheCoinRateForEveryone) {
    auto sensei = Login("sensei", "ticket-of-sensei", "");
    auto kenji = Login("kenji", "ticket-of-kenji", "");
    // An unknown ticket does not stop the login; it only leaves the player without the privilege,
    // whatever name is claimed.
    auto guest = Login("guest", "forged-ticket", "Sensei");
    ASSERT_TRUE(kenji->Call(kSessionView, "SetCoinRate", {Value(9)}));
    ASSERT_TRUE(guest->Call(kSessionView, "SetCoinRate", {Value(9)}));
    // A change is announced to every player, so watching sensei alone is enough to see that
    // neither 9 was accepted.
    sensei->PumpFor(200);
    EXPECT_EQ(sensei->CountCalls("CoinEventFeedback"), 0);
    ASSERT_TRUE(sensei->Call(kSessionView, "SetCoinRate", {Value(4)}));
    for (TestClient* c : {sensei.get(), kenji.get(), guest.get()}) {
        const auto feedback = c->WaitCall("CoinEventFeedback", 2000);
        ASSERT_TRUE(feedback);
        EXPECT_EQ(feedback->args[0].AsInt(), 4);
    }
    auto late = Login("late", "", "");
    EXPECT_EQ(late->CoinRate(), 4) << "new logins get the changed rate";
}

}  // namespace
}  // namespace arena::server
