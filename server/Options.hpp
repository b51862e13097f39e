#pragma once
// Settings of the game server, from the command line and an optional JSON configuration file.
#include <cstdint>
#include <string>
#include <vector>

namespace arena::server {

/// Everything the server can be told at start.
struct Settings {
    std::string bindAddress = "0.0.0.0";  ///< --bind
    std::uint16_t port = 7777;            ///< --port
    int maxPlayers = 1000;                ///< --max-players
    int maxRooms = 200;                   ///< --max-rooms
    int maxRoomPlayers = 16;              ///< --max-room-players: largest room capacity accepted
    std::string password;                 ///< read from --password-file: connection password
    std::string ticketKey;                ///< --ticket-key or --ticket-key-file: backend ticket key
    int coinRate = 1;                     ///< --coin-rate: announced at login
    int adminPrivilege = 45;              ///< --admin-privilege: lowest privilege that may set the coin rate
    double gadgetIntervalSeconds = 15.0;  ///< --gadget-interval
    int maxGadgets = 3;                   ///< --max-gadgets: alive at once per room
    double statsIntervalSeconds = 60.0;   ///< --stats-interval (0: off)
    std::string metricsBind = "127.0.0.1";  ///< --metrics-bind
    std::uint16_t metricsPort = 0;          ///< --metrics-port (0: no endpoint)
    std::uint32_t peerTimeoutMs = 10000;    ///< --peer-timeout-ms
    std::uint32_t loginTimeoutMs = 5000;    ///< --login-timeout-ms
    std::uint64_t seed = 0;                 ///< --seed (0: from the system)
    int statePhases = 25;                   ///< --state-phases: groups a tick's batches are spread over
    int batchChunk = 64;                    ///< --batch-chunk: batches sent between two socket services
    long long receiveBufferBytes = 4 << 20;  ///< --rcvbuf: socket receive buffer (0: the system's)
    int serviceGapUs = 500;                 ///< --service-gap-us: least time between two socket services
    std::string receiptKeyFile;             ///< --receipt-key-file: key that signs score receipts (none: no receipts)
    std::string gameData;                   ///< --game-data: the game's data folder (maps, upgrades, characters)
    std::string directoryUrl;               ///< --directory: web backend whose server directory lists us (none: unlisted)
    std::string publicHost;                 ///< --public-host: host players reach us at (default: --bind unless a wildcard)
    std::string serverName;                 ///< --server-name: shown in the directory (default "arena HOST:PORT")
    std::string region = "local";           ///< --region: region tag in the directory
    int beatIntervalMs = 3000;              ///< --beat-interval-ms: time between two directory beats
};

/// What the command line asked for.
struct CommandLine {
    Settings settings;     ///< when running
    bool help = false;     ///< --help
    bool version = false;  ///< --version
    bool printReceiptKey = false;  ///< --print-receipt-key: print the receipt key's public half
    std::string error;     ///< set when the arguments cannot be used
};

/// Parses arguments (argv without the program name); a --config file is read first, and
/// command-line settings override it.
CommandLine ParseCommandLine(const std::vector<std::string>& args);
/// The --help text.
std::string HelpText();
/// The server's version number.
std::string ServerVersion();
/// The --version text.
std::string VersionText();

}  // namespace arena::server
