// A game server that never answers: the player hears of it within five seconds, in words.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "UiScriptPlayer.hpp"

namespace {

// A UDP port on this machine that takes every datagram and answers none.
class SilentPort {
public:
    SilentPort() {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&a), n) == 0 &&
            getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) == 0)
            port_ = ntohs(a.sin_port);
    }
    ~SilentPort() {
        if (fd_ >= 0) close(fd_);
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST(ConnectFailure, ASilentServerIsReportedWithinFiveSeconds) {
    SilentPort silent;
    ASSERT_GT(silent.port(), 0);
    test_support::UiScriptPlayer player;
    // "timeout" is real time: the failure must be on screen at most 5 s after the wait began.
    const auto r = player.Play(
        "click Registration Skip/PlayOffline\nclick Input\ntype Kai\nkey Return\nscene Game\n"
        "click Menu Screen/Play\nexpect \"Connecting on server, please wait...\"\n"
        "timeout 5\nexpect \"Failed to connect to server, try again later\"\n",
        {"--server", "127.0.0.1:" + std::to_string(silent.port())});
    EXPECT_EQ(r.exitCode, 0) << r.Explain();
}

}  // namespace
