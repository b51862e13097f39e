#pragma once
// A fighter's remote-call endpoint: the owner's actions to the game server, the server's calls in.
#include <functional>
#include <string>
#include <string_view>

#include "network/INetworkEndpoint.hpp"
#include "network/INetworkSession.hpp"
#include "platform/core/Component.hpp"
#include "platform/net/Value.hpp"

namespace arena {

class BasePlayerInstance;
class PlayerInstance;
class OpponentController;

/// The fighter's remote-call endpoint. Every call goes to the server through the session, and only
/// while it is connected; a call that cannot be sent is dropped. Calls the server makes on this
/// fighter arrive through Receive(), which checks the arguments before acting.
class RPCS : public engine::Component, public INetworkEndpoint {
public:
    /// The fighter root.
    arena::BasePlayerInstance* _instance = nullptr;
    /// The local fighter (owner template only).
    arena::PlayerInstance* _playerInstance = nullptr;
    /// The replica controller (replica template only).
    arena::OpponentController* _opponentController = nullptr;

    /// The session this endpoint sends through; null uses `defaultSession`.
    INetworkSession* session = nullptr;
    /// This fighter's network view id (0 until the networking layer assigns one).
    engine::net::ViewId viewId = 0;


    /// A replica's technique replay: cast technique `index` (bound by the replica's technique
    /// replayer; without one the call is logged and dropped).
    std::function<void(int index)> replicaTechnique;
    /// A replica's end of a sustained technique (bound like `replicaTechnique`).
    std::function<void()> replicaTechniqueEnd;

    /// Sends `method` with `args` on this fighter's view; false when it was not sent (not connected).
    template <class... Args>
    bool Send(std::string_view method, const Args&... args) {
        if (viewId == 0 || !IsConnected()) return false;  // offline play builds no argument list
        // One argument list reused by every call of the thread: a flip or a cast allocates nothing here.
        thread_local engine::net::Values arguments;
        arguments.clear();
        (arguments.emplace_back(args), ...);
        return SendValues(viewId, method, arguments);
    }
    /// Sends `method` with `args` on view `view`; false when it was not sent.
    bool SendValues(engine::net::ViewId view, std::string_view method, const engine::net::Values& args);
    /// The session in use, or null.
    INetworkSession* Session() const { return session ? session : defaultSession; }
    /// True while the session in use is connected.
    bool IsConnected() const;

    // ---- calls to the server ----
    /// "ExternalEnergy": the local fighter gained energy from a gadget or an item.
    void OnExternalEnergy(float value) { Send("ExternalEnergy", value); }
    /// "UpdateScore": a kill changed the player's score badge.
    void UpdateScore(int index) { Send("UpdateScore", index); }
    /// "RequestUseItem": the player uses a HUD item.
    void RequestUseItem(int itemId) { Send("RequestUseItem", itemId); }
    /// "NetworkSpecial": a technique is cast, with the energy before its cost.
    void NetworkSpecial(float energy, int index) { Send("NetworkSpecial", energy, index); }
    /// "DisableTechnique": the local fighter's technique ended or was cut off.
    void DisableTechnique() { Send("DisableTechnique"); }
    /// "Flip": the local fighter turned (1 right, -1 left).
    void OnFlip(int direction) { Send("Flip", direction); }
    /// "UpdateTransformation": one form up (true) or down (false).
    void RequestTransformation(bool increase) { Send("UpdateTransformation", increase); }
    /// "Death" on the arena's room object: the local fighter was defeated by `killerID`.
    bool Death(int killerID);

    // ---- calls from the server ----
    /// Dispatches a call the server made on this fighter; a wrong argument list is logged and dropped.
    /// False when the call was not handled.
    bool Receive(std::string_view method, const engine::net::Values& args) override;
    /// The networking layer assigned this fighter's view id.
    void AssignViewId(engine::net::ViewId id) override { viewId = id; }
    /// "Energy": the local fighter's energy is set to `value`.
    void Energy(float value);
    /// "OnUpdateScore": the fighter's score badge shows `index`.
    void OnUpdateScore(int index);
    /// "UseItem": item 0 heals 0.5, item 1 gives 5 energy, item 2 gives 4 soul points.
    void UseItem(int itemId);
    /// "Initialize": the fighter takes its team layer and tag and becomes visible.
    void Initialize(int ignored);
    /// "OnFlipNetwork": the fighter faces `direction`.
    void OnFlipNetwork(int direction);
    /// "OnRequestTransformation": the server announced form `value` for this fighter.
    void OnRequestTransformation(int value);
    /// "OnNetworkSpecial": the replica casts technique `index`.
    void OnNetworkSpecial(int index);
    /// "OnDisableTechnique": the replica ends its sustained technique after its delay.
    void OnDisableTechnique(int ignored);
};

}  // namespace arena
