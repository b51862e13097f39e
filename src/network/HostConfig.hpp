#pragma once
// The game servers the client can reach: authored entries, one per region.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/json/Json.hpp"

namespace arena {

/// One game server: host name or address and UDP port.
struct Host {
    std::string ipToConnect;
    int port = 0;
};

/// A server entry of the list: label, icon and its servers (only the first is used).
struct HostConfig {
    /// The entry's label (its description in the server list).
    std::string country;
    /// The entry's icon (art descriptor name).
    std::string icon;
    std::vector<Host> hostList;

    /// The label, as a choice menu shows it.
    const std::string& Description() const { return country; }
    /// The icon, as a choice menu shows it.
    const std::string& Icon() const { return icon; }
};

/// Reads {"hostConfig": [{"country", "icon", "hostList": [{"ipToConnect", "port"}]}]}; throws
/// engine::DataError naming `file` and the place for anything else (an empty host name, a port
/// outside 1..65535, an entry without hosts).
std::vector<HostConfig> ReadHostConfig(const engine::Json& json, const std::string& file);
/// Loads the server list file (data/servers.json); throws engine::DataError when it is unusable.
std::vector<HostConfig> LoadHostConfig(const std::filesystem::path& file);

}  // namespace arena
