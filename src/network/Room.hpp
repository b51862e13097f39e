#pragma once
// The room's network object in the arena.
#include <functional>
#include <optional>
#include <string>

#include "arena/IMatchRoom.hpp"
#include "customisation/CustomNetworkData.hpp"
#include "network/INetworkBehaviour.hpp"
#include "platform/core/Component.hpp"
#include "platform/net/Protocol.hpp"

namespace arena {

/// The arena's room object (one per room, created by the server): asks to respawn, reports the
/// player's death, sends arena chat lines, and turns the server's log calls into match log lines.
class Room : public engine::Component, public INetworkBehaviour, public IMatchRoom {
public:
    /// Colour of the "Gadget Spawned" line (authored).
    std::string yellowHex = "#FFD700";
    /// Colour of the "Owned Gadget" line (authored).
    std::string purpleHex = "#B266FF";
    /// Compiles the player's customised fighter for custom mode (unset: the registry's customisation
    /// manager compiles it).
    std::function<std::optional<CustomNetworkData>()> compileCustomFighter;

    /// The live room object of this engine's thread (also IMatchRoom::current).
    static inline thread_local Room* instance = nullptr;

    /// "RespawPlayer": fighter record, upgrade record, in-match rank, score badge index.
    void Respaw(bool isCustomMode) override;
    /// "Death" with the killer's network id.
    void Death(int killerID);
    /// "UpdateChat" with a chat line.
    void ChatMessage(const std::string& message);
    /// Writes the "Gadget Spawned" line to the match log.
    void UpdateLogGadgetSpawned();

    // ---- server calls ----
    void SetRespawEnabled(int ignored);
    void UpdateLog(const std::string& name, const std::string& tag, const std::string& messageCode, int colour);
    void UpdateLogSelf(const std::string& name, const std::string& tag, int colour, int ranking);
    void UpdateLogPVP(const std::string& ownerName, int ownerId, int ownerColour, const std::string& targetName,
                      int targetColour, const std::string& targetTeam, const std::string& ownerTeam, int ownerRanking,
                      int targetRanking, int targetId);
    void UpdateChat(const std::string& name, const std::string& message, int colour, int ranking, int privilege);
    /// A pick-up was taken: told to everyone; the effect applies only on the taker's own client.
    void UpdateLogGadget(const std::string& name, const std::string& tag, int colour, int kind, int takerId);
    void RoomInfo(int playerCount, int roomId, const std::string& players);

    void Awake() override;
    void OnDestroy() override;
    void OnNetworkInstantiate(NetworkView& view, const engine::net::Values& initialData) override;
    engine::net::DispatchResult OnNetworkCall(std::string_view method, const engine::net::Values& args,
                                              std::string& why) override;

private:
    void Send(std::string_view method, const engine::net::Values& args);
    void Log(const std::string& line);

    engine::net::ViewId viewId_ = 0;
};

}  // namespace arena
