#include "network/NetTransport.hpp"

#include "platform/core/Log.hpp"
#include "protocol/GameWire.hpp"

namespace arena {

EnetTransport::EnetTransport(engine::net::ClientOptions options) : connection_([&options] {
      if (!options.log) options.log = [](std::string_view line) { engine::Debug::Log(line); };
      // The game's calls travel by their numbers in the shared list (the server checks it matches).
      if (options.callNames.Size() == 0) options.callNames = engine::net::CallNames(wire::kCallNames);
      return std::move(options);
  }()) {}

bool EnetTransport::Connect(const std::string& host, std::uint16_t port, const std::string& password,
                            engine::net::Values loginValues) {
    return connection_.Connect(host, port, password, std::move(loginValues));
}

bool EnetTransport::IsBusy() const {
    const auto s = connection_.State();
    return s != engine::net::ConnectionState::Disconnected;
}

}  // namespace arena
