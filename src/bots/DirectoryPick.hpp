#pragma once
// Bots that find their game server the way players do: the live servers of a web backend's
// server directory, each measured, the fastest taken.
#include <cstdint>
#include <string>

namespace arena::bots {

/// The server the bots play on.
struct PickedServer {
    std::string name;  ///< as listed
    std::string host;  ///< public host
    std::uint16_t port = 0;
    int pingMs = -1;   ///< measured round trip
    int listed = 0;    ///< servers the directory listed
};

/// Asks GET URL/servers (http:// only), measures every listed server and picks the fastest that
/// answered; false with a reason when the directory cannot be read or no server answers.
bool PickFastestServer(const std::string& directoryUrl, PickedServer& picked, std::string& error);

}  // namespace arena::bots
