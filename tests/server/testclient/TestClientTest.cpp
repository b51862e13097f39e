// The protocol test client keeps what it knows of the server's objects only while they exist, so
// that long runs of respawning fighters do not grow it.
#include "ServerFixture.hpp"

namespace arena::server::test {
namespace {

class TestClientMemory : public ServerFixture {};

TEST_F(TestClientMemory, ForgetsTheStatesOfRemovedFightersAcrossRespawns) {
    StartServer();
    TestClient& a = LoggedIn("a");
    TestClient& b = LoggedIn("b");
    RoomRequest room;
    room.name = "soak";
    JoinAndEnter(b, CreateAndEnter(a, room));
    const std::uint64_t removedBefore = b.DestroyedCount();
    constexpr int kLives = 4;
    for (int life = 0; life < kLives; ++life) {
        const ViewId fighter = a.Respawn();
        ASSERT_NE(fighter, 0u) << "life " << life;
        const float x = 1.0f + static_cast<float>(life);
        ASSERT_TRUE(WaitAll([&] {
            a.SendState(fighter, State(x, 1));
            const auto* seen = b.LatestState(fighter);
            return seen && seen->values == State(x, 1);
        })) << "life " << life;
        EXPECT_GT(b.StateCount(fighter), 0);

        ASSERT_TRUE(a.Die(static_cast<int>(a.Id())));
        ASSERT_TRUE(WaitAll([&] { return !b.HasObject(fighter); })) << "life " << life;
        EXPECT_EQ(b.LatestState(fighter), nullptr) << "life " << life;
        EXPECT_EQ(b.StateCount(fighter), 0) << "life " << life;
        EXPECT_EQ(b.StatesKept(), 0u) << "life " << life << ": states of removed fighters are kept";
    }
    EXPECT_EQ(b.DestroyedCount() - removedBefore, static_cast<std::uint64_t>(kLives));

    // The end of the session forgets every object with its states.
    const ViewId last = a.Respawn();
    ASSERT_NE(last, 0u);
    ASSERT_TRUE(WaitAll([&] {
        a.SendState(last, State(9, 1));
        return b.LatestState(last) != nullptr;
    }));
    b.Disconnect();
    EXPECT_TRUE(b.Objects().empty());
    EXPECT_EQ(b.StatesKept(), 0u);
}

}  // namespace
}  // namespace arena::server::test
