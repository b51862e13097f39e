/*
 * Reads the server list through a JsonReader that tracks its place in the document, so that an
 * error can name the file and the exact entry. One bad host rejects the whole list, as the
 * exception leaves before anything is returned.
 */
#include "network/HostConfig.hpp"

namespace arena {

std::vector<HostConfig> ReadHostConfig(const engine::Json& json, const std::string& file) {
    engine::JsonReader root(json, file);
    std::vector<HostConfig> out;
    for (const engine::JsonReader& entry : root.At("hostConfig").AsArray()) {
        HostConfig h;
        h.country = entry.At("country").AsString();
        // The icon may be left out and is then empty.
        h.icon = entry.Has("icon") ? entry.At("icon").AsString() : std::string();
        for (const engine::JsonReader& host : entry.At("hostList").AsArray()) {
            Host s;
            s.ipToConnect = host.At("ipToConnect").AsString();
            if (s.ipToConnect.empty() || s.ipToConnect.size() > 253)
                throw engine::DataError(file, host.At("ipToConnect").path(), "a host name or address");
            s.port = host.At("port").AsInt();
            // Ports 1 and 65535 pass; 0 and 65536 throw.
            if (s.port < 1 || s.port > 65535) throw engine::DataError(file, host.At("port").path(), "a port 1..65535");
            h.hostList.push_back(std::move(s));
        }
        // Guarantees callers that each entry's first host exists.
        if (h.hostList.empty()) throw engine::DataError(file, entry.At("hostList").path(), "at least one host");
        out.push_back(std::move(h));
    }
    return out;
}

std::vector<HostConfig> LoadHostConfig(const std::filesystem::path& file) {
    return ReadHostConfig(engine::LoadJsonFile(file), file.string());
}

}  // namespace arena
