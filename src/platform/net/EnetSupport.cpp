/*
 * Counts the users of ENet in the process, so that the first EnetLibrary initialises it and the
 * last one shuts it down, and offers helpers for addresses, socket buffers and time.
 */
#include "platform/net/EnetSupport.hpp"

#include <enet/enet.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <mutex>

namespace engine::net {
namespace {
// Guards the two variables below and is held during initialisation, so a second user waits for the
// result.
std::mutex g_mutex;
int g_users = 0;
bool g_ok = false;
}  // namespace

EnetLibrary::EnetLibrary() {
    std::lock_guard lock(g_mutex);
    // After a failure, later users share the false result; a new attempt comes only once the count
    // has returned to zero.
    if (g_users++ == 0) g_ok = enet_initialize() == 0;
    ok_ = g_ok;
}

EnetLibrary::~EnetLibrary() {
    std::lock_guard lock(g_mutex);
    if (--g_users == 0 && g_ok) {
        enet_deinitialize();
        g_ok = false;
    }
}

std::string AddressText(const ENetAddress& address) {
    // Keeps the text terminated if the call writes nothing.
    char ip[64] = "?";
    enet_address_get_host_ip(&address, ip, sizeof ip);
    return std::string(ip) + ":" + std::to_string(address.port);
}

std::size_t SetReceiveBuffer(int socket, std::size_t bytes, bool& forced) {
    forced = false;
    // Capped at half of INT_MAX so that the doubled size still fits an int.
    const int want = static_cast<int>(std::min<std::size_t>(bytes, INT_MAX / 2));
    auto granted = [socket]() -> std::size_t {
        int got = 0;
        socklen_t len = sizeof got;
        if (getsockopt(socket, SOL_SOCKET, SO_RCVBUF, &got, &len) != 0 || got < 0) return 0;
        // The kernel reports twice what was asked for (room for its own bookkeeping).
        return static_cast<std::size_t>(got) / 2;
    };
    // The kernel may grant less without an error, so the size is read back.
    setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &want, sizeof want);
    std::size_t got = granted();
#ifdef SO_RCVBUFFORCE
    if (got < static_cast<std::size_t>(want) &&
        setsockopt(socket, SOL_SOCKET, SO_RCVBUFFORCE, &want, sizeof want) == 0) {
        got = granted();
        forced = true;
    }
#endif
    return got;
}

std::int64_t MonotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace engine::net
