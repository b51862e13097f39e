/*
 * Posts a signed request to leave a clan, to an address fixed at construction.
 */
#include "web/LeaveCla.hpp"

namespace arena {
namespace {
// Strips trailing slashes from the base, since the path brings its own: "host//" and "/a" give
// "host/a".
std::string Join(std::string base, const char* path) {
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + path;
}
}  // namespace

LeaveCla::LeaveCla(const std::string& baseAddress) : url(Join(baseAddress, kPath)) {}

engine::TaskHandle LeaveCla::tryLeaveCla(const std::string& googleUserID, ReplyCallback callback) {
    return StartTask(PostFormTask(url, {{"playerID", googleUserID}}, signOperation, std::move(callback)));
}

}  // namespace arena
