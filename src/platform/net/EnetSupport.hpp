#pragma once
// Process-wide set-up of the transport library and small helpers shared by both ends.
#include <cstddef>
#include <cstdint>
#include <string>

struct _ENetAddress;

namespace engine::net {

/// Holds the transport library initialised while any instance exists (thread-safe).
class EnetLibrary {
public:
    EnetLibrary();
    ~EnetLibrary();
    EnetLibrary(const EnetLibrary&) = delete;
    EnetLibrary& operator=(const EnetLibrary&) = delete;
    /// False when the library could not be initialised.
    bool Ok() const { return ok_; }

private:
    bool ok_ = false;
};

/// "a.b.c.d:port" of a transport address.
std::string AddressText(const _ENetAddress& address);

/// Asks for a receive buffer of bytes on a UDP socket, beyond the system's limit when the process
/// is privileged; the bytes granted (0 when it cannot be read), and whether the limit was passed.
std::size_t SetReceiveBuffer(int socket, std::size_t bytes, bool& forced);

/// Milliseconds of a monotonic clock.
std::int64_t MonotonicMs();

}  // namespace engine::net
