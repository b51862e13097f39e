#pragma once
// Leaving the clan on the web backend. No control of the game offers it.
#include <string>

#include "platform/core/Component.hpp"
#include "web/WebRequests.hpp"

namespace arena {

/// The client side of leaving a clan.
class LeaveCla : public engine::Component {
public:
    /// The backend path of the operation, after the base address.
    static constexpr const char* kPath = "/Others/abandonarCla.php?";

    /// The address is fixed here: `baseAddress` followed by kPath.
    explicit LeaveCla(const std::string& baseAddress);

    /// The operation's address.
    const std::string url;
    /// The operation the request's signature is bound to.
    std::string signOperation = "clan-leave";

    /// Posts {"playerID": googleUserID}, signed by the device key, and hands the reply text
    /// (empty when none arrived) to `callback`.
    engine::TaskHandle tryLeaveCla(const std::string& googleUserID, ReplyCallback callback);
    /// The public entry point: it does nothing, as no control offers leaving a clan.
    void TryLeaveCla() {}
};

}  // namespace arena
