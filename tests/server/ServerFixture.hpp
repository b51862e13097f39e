#pragma once
// A running arena-server and logged-in protocol clients for the integration tests.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "ServerProcess.hpp"
#include "TestClient.hpp"
#include "platform/net/Value.hpp"

namespace arena::server::test {

using engine::net::Value;
using engine::net::Values;
using engine::net::Vec3;
using engine::net::ViewId;
using testclient::JoinResult;
using testclient::LoginData;
using testclient::RoomRequest;
using testclient::TestClient;

/// A fighter's state as its owner streams it: position, no velocity, animation and life.
inline Values State(float x, float y = 0.0f, const char* anim = "R", float life = 1.0f) {
    return {Value(Vec3{x, y, 0}), Value(Vec3{}), Value(anim), Value(life)};
}

class ServerFixture : public ::testing::Test {
protected:
    void TearDown() override {
        clients_.clear();
        if (server_.Running()) {
            EXPECT_EQ(server_.Stop(), 0) << "the server did not stop cleanly";
        }
    }

    void StartServer(const std::vector<std::string>& args = {}) { ASSERT_TRUE(server_.Start(args)); }

    /// A new client, logged in (the test fails if the login does not succeed).
    TestClient& LoggedIn(const std::string& label, const LoginData& login = {}) {
        TestClient& c = NewClient(label);
        EXPECT_TRUE(c.Login("127.0.0.1", server_.Port(), login)) << label << " could not log in";
        return c;
    }

    /// A new client, not connected.
    TestClient& NewClient(const std::string& label, engine::net::ClientOptions options = {}) {
        clients_.push_back(std::make_unique<TestClient>(label, std::move(options)));
        return *clients_.back();
    }

    /// Services every client for a while.
    void PumpAll(int ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until)
            for (auto& c : clients_) c->Pump(1);
    }

    /// Waits for a condition while servicing every client.
    bool WaitAll(const std::function<bool()>& pred, int ms = 3000) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > until) return false;
            for (auto& c : clients_) c->Pump(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    /// Creates a room with one client and brings it into the arena.
    int CreateAndEnter(TestClient& owner, RoomRequest request) {
        const JoinResult r = owner.CreateRoom(request);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_TRUE(owner.EnterArena());
        return RoomIdOf(r.roomRecord);
    }

    /// Joins a room by id and enters the arena.
    void JoinAndEnter(TestClient& c, int roomId, const std::string& password = "") {
        const JoinResult r = c.JoinRoom(roomId, password);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_TRUE(c.EnterArena());
    }

    static int RoomIdOf(const std::string& record) {
        const auto j = nlohmann::json::parse(record, nullptr, false);
        return j.is_object() && j.contains("ID") ? j["ID"].get<int>() : -1;
    }

    ServerProcess server_;
    std::vector<std::unique_ptr<TestClient>> clients_;
};

}  // namespace arena::server::test
