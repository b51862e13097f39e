#pragma once
// The game server's stand-in for practice play: a session that is always "connected", takes every
// call the practice fighters send, and answers the calls a server would answer, on this engine.
#include <functional>
#include <string>
#include <string_view>

#include "network/INetworkSession.hpp"
#include "platform/core/Subsystem.hpp"
#include "platform/net/Value.hpp"

namespace engine {
class Engine;
}

namespace arena {

class RPCS;

/// A loop-back game server for the offline practice arena. Remote calls never leave the engine:
/// each one is shown to the observer, and the calls a server answers are answered here, on the
/// next frame, as a server round trip would be:
/// - "UpdateTransformation"(up) on a fighter: "OnRequestTransformation" with the form one step up
///   or down, kept within the fighter's owned forms;
/// - "Death"(killer) on the room object: the death handler is told (the practice arena respawns).
/// Every other call is taken without an answer. `Deliver` hands the fighters the calls a server
/// makes on its own ("Initialize" after a spawn). Installed once per engine as a subsystem, so it
/// outlives every fighter that holds it.
class PracticeSession : public engine::Subsystem, public INetworkSession {
public:
    /// Where a call goes or comes from.
    enum class Direction { Sent, Answered };
    /// Sees every call sent and every answer delivered, in order.
    using Observer = std::function<void(Direction, engine::net::ViewId view, const std::string& method,
                                        const engine::net::Values& args)>;
    /// Finds the endpoint of view `view` (null when it is gone) to deliver a call to.
    using Endpoint = std::function<RPCS*(engine::net::ViewId view)>;

    explicit PracticeSession(engine::Engine& engine) : engine_(engine) {}

    /// The session of `engine`, installed on first use.
    static PracticeSession& Install(engine::Engine& engine);

    /// Sees calls and answers (none: nobody looks).
    Observer observer;
    /// Resolves fighter view ids (set by the practice arena).
    Endpoint endpoint;
    /// Told when the room object receives "Death", with the killer's network id.
    std::function<void(int killerId)> onDeath;
    /// The room object's view id (the target of "Death").
    engine::net::ViewId roomView = 0;
    /// The local player's network id.
    engine::net::PlayerId localPlayer = 0;

    bool IsConnected() const override { return true; }
    void SendCall(engine::net::ViewId viewId, const std::string& method, const engine::net::Values& args) override;
    bool SendState(engine::net::ViewId, const engine::net::Values&) override { return true; }
    double NetworkTime() const override;
    engine::net::PlayerId LocalPlayerId() const override { return localPlayer; }

    /// Delivers `method` with `args` to the endpoint of `view` on the next frame, as the server would.
    void Deliver(engine::net::ViewId view, std::string method, engine::net::Values args);

private:
    void AnswerTransformation(engine::net::ViewId view, const engine::net::Values& args);

    engine::Engine& engine_;
};

}  // namespace arena
