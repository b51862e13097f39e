#pragma once
// The connection the session runs over: the networking layer's client connection, or a scripted
// one in tests.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/ClientConnection.hpp"

namespace arena {

/// What the session needs of a client connection to the game server.
class INetTransport {
public:
    virtual ~INetTransport() = default;
    /// Starts connecting; false (and no event) when it cannot start.
    virtual bool Connect(const std::string& host, std::uint16_t port, const std::string& password,
                         engine::net::Values loginValues) = 0;
    /// Closes the session politely.
    virtual void Disconnect() = 0;
    /// The events since the last call, in arrival order.
    virtual std::vector<engine::net::ClientEvent> Service() = 0;
    /// Sends a remote call; false when it could not be sent.
    virtual bool SendCall(engine::net::ViewId viewId, const std::string& method, const engine::net::Values& args) = 0;
    /// Queues the state of an owned object; false when it could not be queued.
    virtual bool SendState(engine::net::ViewId viewId, const engine::net::Values& values) = 0;
    /// True once the server accepted the login and until the session ends.
    virtual bool IsConnected() const = 0;
    /// True while connecting or connected.
    virtual bool IsBusy() const = 0;
    /// This client's network player id (0 when not connected).
    virtual engine::net::PlayerId LocalPlayerId() const = 0;
    /// The server clock in seconds.
    virtual double NetworkTime() const = 0;
};

/// The transport over the networking layer (ENet and MessagePack).
class EnetTransport final : public INetTransport {
public:
    /// A disconnected transport with these connection settings.
    explicit EnetTransport(engine::net::ClientOptions options = {});

    bool Connect(const std::string& host, std::uint16_t port, const std::string& password,
                 engine::net::Values loginValues) override;
    void Disconnect() override { connection_.Disconnect(); }
    std::vector<engine::net::ClientEvent> Service() override { return connection_.Service(); }
    bool SendCall(engine::net::ViewId viewId, const std::string& method, const engine::net::Values& args) override {
        return connection_.SendCall(viewId, method, args);
    }
    bool SendState(engine::net::ViewId viewId, const engine::net::Values& values) override {
        return connection_.SendState(viewId, values);
    }
    bool IsConnected() const override { return connection_.IsConnected(); }
    bool IsBusy() const override;
    engine::net::PlayerId LocalPlayerId() const override { return connection_.LocalPlayerId(); }
    double NetworkTime() const override { return connection_.NetworkTime(); }

    /// The underlying connection (traffic counters, tools).
    engine::net::ClientConnection& Connection() { return connection_; }

private:
    engine::net::ClientConnection connection_;
};

}  // namespace arena
