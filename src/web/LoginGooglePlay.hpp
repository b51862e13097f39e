#pragma once
// Sign-in with the platform's sign-in service, then login on the web backend.
#include <functional>
#include <string>

#include "platform/core/Component.hpp"
#include "web/GlobalUserInfo.hpp"
#include "web/PHPForm.hpp"
#include "ui/UiSeams.hpp"

namespace arena {

class PHPInterpreter;
class RegisterGooglePlay;

/// The registration scene's sign-in and login.
class LoginGooglePlay : public engine::Component {
public:
    /// The request runner.
    PHPInterpreter* _php = nullptr;
    /// The registration of a player without an account.
    RegisterGooglePlay* _register = nullptr;
    /// The login form (authored; "userId" and "gameId" are set before each post).
    PHPForm form;
    /// The login address (authored).
    std::string url;
    /// The operation the login's signature is bound to (authored).
    std::string signOperation = "login";
    /// The last profile received.
    GlobalUserInfo userInfo;
    /// Gets the player's nickname once the profile arrived.
    std::function<void(const std::string&)> onSucess;
    /// Runs when sign-in or login failed.
    Action onFail;

    /// Stores both callbacks, then activates the sign-in service and authenticates the local
    /// user; success logs in, failure calls `onFail`.
    void Init(Action onFail, std::function<void(const std::string&)> onSucess);
    /// Posts the login (signed by the device key).
    void Login();
    /// Handles the login reply.
    void OnRequestResult(const std::string& text);
    /// The player chose to play offline: a login reply that arrives from now on is set aside, so
    /// no registration prompt replaces the offline one.
    void StandDown();
    /// The player went back on playing offline: logs in again.
    void Resume();
    /// True while a login request is on its way.
    bool LoginPending() const { return loginPending_; }

private:
    void Fail();
    bool standingDown_ = false;
    bool loginPending_ = false;
};

}  // namespace arena
