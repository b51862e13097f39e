#pragma once
// Command line of arena-bots: where to connect, how many bots, for how long, and what to print.
#include <cstdint>
#include <string>
#include <vector>

#ifndef ARENA_BOTS_CUSTOMISATION
#define ARENA_BOTS_CUSTOMISATION "data/customisation.json"
#endif

#include "customisation/CustomRecord.hpp"

namespace arena::bots {

/// Everything arena-bots can be told.
struct BotOptions {
    std::string host = "127.0.0.1";  ///< --server HOST:PORT (host part)
    std::uint16_t port = 7777;       ///< --server HOST:PORT (port part)
    std::string directory;           ///< --directory URL: take the fastest server this directory lists
    int count = 1;                   ///< --count: bot clients
    int rooms = 0;                   ///< --rooms: rooms to spread them over (0: rooms of up to 10)
    double seconds = 30.0;           ///< --seconds: run time, the rooms' set-up included
    double warmup = 0.0;             ///< --warmup: first seconds left out of the rates and delays
    bool light = false;              ///< --light: protocol-level clients without an arena
    bool report = false;             ///< --report: one JSON object on standard output at the end
    int threads = 0;                 ///< --threads: worker threads (0: chosen from the count)
    std::uint64_t seed = 0;          ///< --seed: decisions' random seed (0: from the system)
    std::string password;            ///< read from --password-file: connection password
    std::string character = "00";    ///< --character: character id in the fighter record (light bots)
    int map = 0;                     ///< --map: map index of the rooms the bots create
    bool custom = false;             ///< --custom: rooms for customised fighters, each bot dressed at random
    /// The customisation catalogue the bots dress from (read when --custom is given).
    std::string customisationFile = ARENA_BOTS_CUSTOMISATION;
    bool verbose = false;            ///< --verbose: connection diagnostics on standard error
    std::string roomName = "bots";   ///< rooms are named this, then their number
    int roomCapacity = 0;            ///< seats asked for each room (0: just enough for the bots)

    /// Rooms actually used: --rooms, or enough rooms of up to 10 players.
    int RoomCount() const;
    /// Capacity asked for each room: the bots of the fullest room, or roomCapacity when larger.
    int RoomCapacity() const;
    /// Bots placed in each room (the last one may have fewer).
    int BotsPerRoom() const;
    /// Threads actually used.
    int ThreadCount() const;
};

/// What the command line asked for.
struct BotCommandLine {
    BotOptions options;    ///< when running
    bool help = false;     ///< --help
    bool version = false;  ///< --version
    std::string error;     ///< set when the arguments cannot be used
};

/// Game-type code of the rooms customised bots create ("C").
inline const char* CustomRoomType() { return "C"; }
/// Reads the customisation catalogue's bounds named by the options; empty bounds (logged on
/// standard error) when it cannot be read.
custom::CatalogueBounds LoadBotCustomisation(const BotOptions& options);

/// Parses the arguments (without the program name).
BotCommandLine ParseBotCommandLine(const std::vector<std::string>& args);
/// The --help text.
std::string BotHelpText();
/// The --version text.
std::string BotVersionText();

/// Splits "host:port" (a host name or IPv4 address); false with a reason on bad input.
bool ParseServerAddress(const std::string& text, std::string& host, std::uint16_t& port, std::string& error);

}  // namespace arena::bots
