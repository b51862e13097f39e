#pragma once
// The game's own web backend and game server, run inside the client's process on free loopback
// ports, so that `arena` with no arguments is playable on one machine. Each runs on a thread of
// its own; the client reaches them over loopback like any remote server.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "network/HostConfig.hpp"

namespace arena {
namespace backend {
class BackendService;
class RequestLog;
}  // namespace backend
namespace server {
class EventLog;
class GameServer;
}  // namespace server

/// Where the embedded servers listen.
struct EmbeddedEndpoints {
    /// The web backend's base address ("http://127.0.0.1:PORT").
    std::string backendBase;
    /// The game server (empty host and port 0 when none runs).
    Host gameServer;
    /// The public half of the backend's ticket-signing key, hex (what the game server checks with).
    std::string ticketKeyHex;
};

/// Something that runs beside the embedded servers once the game server listens (the computer
/// players of a practice room). Stopped, then destroyed, before the servers shut down.
class IEmbeddedCompanion {
public:
    virtual ~IEmbeddedCompanion() = default;
    /// Starts against the servers; false with a one-line reason when it cannot.
    virtual bool Start(const EmbeddedEndpoints& endpoints, std::string& error) = 0;
    /// Stops (joins its threads); called once, from the thread that owns the servers.
    virtual void Stop() = 0;
};

/// How the embedded servers are started.
struct EmbeddedSettings {
    /// Folder of the backend's database, its ticket-signing key and both servers' logs (created).
    std::filesystem::path folder;
    /// The version number the backend publishes (the client's own, so its loader goes on).
    int version = 1;
    /// The "gameId" the backend accepts.
    std::int64_t gameId = 1;
    /// Also run a game server (false when the player plays on a server given on the command line).
    bool gameServer = true;
    /// Where both servers write their log lines (null: "backend.log" and "server.log" in `folder`).
    std::FILE* log = nullptr;
    /// The daily reward packs the backend hands out in turn (empty: the backend's default list).
    std::vector<std::string> dailyPacks;
    /// Redeem codes the backend offers (created when absent): coins of `coinType` or a character.
    struct Code {
        std::string code;
        int coinType = 0;
        std::int64_t amount = 0;
        std::string characterId;
    };
    std::vector<Code> codes;
    /// The game's data folder, whose maps, upgrades and characters the game server enforces
    /// (empty: the one the game was built with).
    std::filesystem::path dataDir;
    /// Tests only: the backend reads the current Unix time from this file, and accepts signed
    /// time stamps this many seconds away from it (0: the backend's default window).
    std::filesystem::path testClockFile;
    std::int64_t signatureWindow = 0;
};

/// The running embedded servers. Destroying it stops the companions, then the game server, then
/// the backend.
class EmbeddedServers {
public:
    /// Name of the server-list entry of the embedded game server.
    static constexpr const char* kServerLabel = "This computer";
    /// Its icon.
    static constexpr const char* kServerIcon = "icon:map";

    /// Starts both servers (the game server only when asked) on free loopback ports. Null with a
    /// one-line reason in `error` when either cannot start (nothing keeps running then).
    static std::unique_ptr<EmbeddedServers> Start(const EmbeddedSettings& settings, std::string& error);
    ~EmbeddedServers();
    EmbeddedServers(const EmbeddedServers&) = delete;
    EmbeddedServers& operator=(const EmbeddedServers&) = delete;

    /// Where the servers listen.
    const EmbeddedEndpoints& Endpoints() const { return endpoints_; }
    /// The backend's base address.
    const std::string& BackendBase() const { return endpoints_.backendBase; }
    /// True when a game server runs.
    bool HasGameServer() const { return server_ != nullptr; }
    /// The server-list entry of the embedded game server (label, icon, loopback host).
    HostConfig ServerEntry() const;

    /// Starts `companion` against the running servers and keeps it until the servers stop; false
    /// (companion dropped) with the reason in `error` when it cannot start or no game server runs.
    bool AddCompanion(std::unique_ptr<IEmbeddedCompanion> companion, std::string& error);

    /// Stops everything (also done by the destructor); safe to call twice.
    void Stop();

private:
    EmbeddedServers() = default;

    EmbeddedEndpoints endpoints_;
    std::FILE* ownedBackendLog_ = nullptr;
    std::FILE* ownedServerLog_ = nullptr;
    std::unique_ptr<backend::RequestLog> backendLog_;
    std::unique_ptr<backend::BackendService> backend_;
    std::thread backendThread_;
    std::unique_ptr<server::EventLog> serverLog_;
    std::unique_ptr<server::GameServer> server_;
    std::thread serverThread_;
    std::atomic<bool> stopServer_{false};
    std::vector<std::unique_ptr<IEmbeddedCompanion>> companions_;
    bool stopped_ = false;
};

/// The server list a client plays with: `first` (when it has a host), then the authored entries
/// that do not name the same host and port.
std::vector<HostConfig> ServerListWith(const HostConfig& first, const std::vector<HostConfig>& authored);

}  // namespace arena
