#include "platform/net/EnetSupport.hpp"

#include <enet/enet.h>

#include <chrono>
#include <mutex>

namespace engine::net {
namespace {
std::mutex g_mutex;
int g_users = 0;
bool g_ok = false;
}  // namespace

EnetLibrary::EnetLibrary() {
    std::lock_guard lock(g_mutex);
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
    char ip[64] = "?";
    enet_address_get_host_ip(&address, ip, sizeof ip);
    return std::string(ip) + ":" + std::to_string(address.port);
}

std::int64_t MonotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace engine::net
