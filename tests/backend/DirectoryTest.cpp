// The server directory of the real arena-backend program: game servers list themselves with
// signed beats, drop off when the beats stop, and nobody else can list, move or revive them.

#include <nlohmann/json.hpp>

#include "BackendFixture.hpp"
#include "platform/signin/ServerBeat.hpp"

namespace arena::backend::testing {
namespace {

using Json = nlohmann::json;

class DirectoryTest : public BackendTest {
protected:
    signin::ServerBeat Beat(const std::string& name, int players, std::int64_t seq) const {
        signin::ServerBeat beat;
        beat.name = name;
        beat.region = "eu-west";
        beat.host = "203.0.113.7";
        beat.port = 7777;
        beat.players = players;
        beat.rooms = players / 4;
        beat.version = "1.4.0";
        beat.time = now_;
        beat.seq = seq;
        return beat;
    }

    httplib::Result Send(const std::string& text) { return Post("/servers/beat", {{"beat", text}}); }
    httplib::Result Send(const signin::ServerBeat& beat, const signin::KeyPair& key) {
        return Send(signin::EncodeBeat(beat, key));
    }

    /// The listing as (name, players) pairs, in the order served.
    std::vector<std::pair<std::string, int>> Listed() {
        auto reply = client_->Get("/servers");
        EXPECT_TRUE(reply);
        if (!reply) return {};
        EXPECT_EQ(reply->status, 200);
        std::vector<std::pair<std::string, int>> out;
        for (const auto& row : Json::parse(reply->body)) out.emplace_back(row["name"], row["players"]);
        return out;
    }
    using Listing = std::vector<std::pair<std::string, int>>;
};

TEST_P(DirectoryTest, ServersAreListedWhileTheyBeatAndLeaveWithinTenSeconds) {
    EXPECT_EQ(client_->Get("/servers")->body, "[]");
    auto first = Send(Beat("Lisbon 1", 12, 1), gameServer_);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->body, R"({"id":0,"code":0,"sucess":2,"msg":"beat recorded"})");
    ASSERT_EQ(Send(Beat("Berlin 2", 3, 1), secondServer_)->status, 200);

    const auto reply = client_->Get("/servers");
    EXPECT_EQ(reply->get_header_value("Content-Type"), "application/json; charset=utf-8");
    const Json rows = Json::parse(reply->body);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], Json::parse(R"({"name":"Berlin 2","region":"eu-west","host":"203.0.113.7","port":7777,
        "players":3,"rooms":0,"version":"1.4.0","key":")" + secondServer_.Public().Hex() + "\"}"));

    // A newer beat replaces the figures; the other server stops beating and leaves.
    SetTime(now_ + 6);
    ASSERT_EQ(Send(Beat("Lisbon 1", 20, 2), gameServer_)->status, 200);
    EXPECT_EQ(Listed(), (Listing{{"Berlin 2", 3}, {"Lisbon 1", 20}}));
    SetTime(now_ + 4);  // 10 s after Berlin's last beat
    EXPECT_EQ(Listed(), (Listing{{"Lisbon 1", 20}}));

    // It comes back with its next beat; a shutting-down server leaves at once.
    ASSERT_EQ(Send(Beat("Berlin 2", 0, 2), secondServer_)->status, 200);
    EXPECT_EQ(Listed(), (Listing{{"Berlin 2", 0}, {"Lisbon 1", 20}}));
    auto leaving = Beat("Lisbon 1", 0, 3);
    leaving.leaving = true;
    EXPECT_EQ(Send(leaving, gameServer_)->body, R"({"id":0,"code":0,"sucess":2,"msg":"server removed"})");
    EXPECT_EQ(Listed(), (Listing{{"Berlin 2", 0}}));
    // Its earlier beats, captured on the way, cannot bring it back.
    EXPECT_EQ(Send(Beat("Lisbon 1", 20, 2), gameServer_)->status, 401);
    EXPECT_EQ(Listed(), (Listing{{"Berlin 2", 0}}));

    // Processes of one machine share its key: each address is a server of its own, with its own
    // beat order (a fresh process starts counting again).
    auto other = Beat("Berlin 3", 7, 0);
    other.port = 7778;
    ASSERT_EQ(Send(other, secondServer_)->status, 200);
    EXPECT_EQ(Listed(), (Listing{{"Berlin 2", 0}, {"Berlin 3", 7}}));
}

TEST_P(DirectoryTest, ForgedStaleReplayedAndMalformedBeatsAreRefusedAndChangeNothing) {
    const std::string honest = signin::EncodeBeat(Beat("Lisbon 1", 12, 5), gameServer_);
    ASSERT_EQ(Send(honest)->status, 200);

    const signin::KeyPair forger = signin::KeyPair::Generate();
    std::string tampered = honest;
    tampered[3] = tampered[3] == '0' ? '1' : '0';  // one payload digit changed after signing
    auto stale = Beat("Lisbon 1", 99, 6);
    stale.time = now_ - 31;
    auto future = Beat("Lisbon 1", 99, 7);
    future.time = now_ + 31;
    auto badHost = Beat("Lisbon 1", 99, 8);
    badHost.host = "evil.example/path";
    auto badPort = Beat("Lisbon 1", 99, 9);
    badPort.port = 0;
    auto controlName = Beat("Lisbon\n1", 99, 10);
    struct Case {
        const char* what;
        std::string text;
        int status;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"unknown key", signin::EncodeBeat(Beat("Lisbon 1", 99, 6), forger), 401,
         "4 beat not signed by a trusted game server"},
        {"tampered payload", tampered, 401, "4 beat not signed by a trusted game server"},
        {"stale", signin::EncodeBeat(stale, gameServer_), 401, "4 beat time stamp outside the allowed window"},
        {"from the future", signin::EncodeBeat(future, gameServer_), 401,
         "4 beat time stamp outside the allowed window"},
        {"replayed", honest, 401, "4 beat older than or repeating the last one"},
        {"older counter", signin::EncodeBeat(Beat("Lisbon 1", 99, 4), gameServer_), 401,
         "4 beat older than or repeating the last one"},
        {"host with a path", signin::EncodeBeat(badHost, gameServer_), 400, "3 beat malformed"},
        {"port 0", signin::EncodeBeat(badPort, gameServer_), 400, "3 beat malformed"},
        {"control character in the name", signin::EncodeBeat(controlName, gameServer_), 400, "3 beat malformed"},
        {"not hex", "zz.zz", 400, "3 beat malformed"},
        {"empty", "", 400, "3 beat malformed"},
        {"huge", std::string(3000, 'a') + "." + std::string(128, 'b'), 400, "3 beat malformed"},
    };
    for (const auto& c : cases) {
        const auto reply = Send(c.text);
        ASSERT_TRUE(reply) << c.what;
        EXPECT_EQ(reply->status, c.status) << c.what;
        EXPECT_EQ(reply->get_header_value("X-Arena-Error"), c.reason) << c.what;
    }
    EXPECT_EQ(Post("/servers/beat", {})->status, 400);
    EXPECT_EQ(Listed(), (Listing{{"Lisbon 1", 12}}));
    EXPECT_EQ(client_->Get("/health")->body, "ok");
}

INSTANTIATE_TEST_SUITE_P(Engines, DirectoryTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace arena::backend::testing
