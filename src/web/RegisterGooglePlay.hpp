#pragma once
// Registration of a nickname for a new player on the web backend.
#include <string>

#include "platform/core/Component.hpp"
#include "web/PHPForm.hpp"
#include "ui/UiSeams.hpp"

namespace arena {

class PHPInterpreter;
class LoginGooglePlay;

/// The registration scene's nickname prompt and registration post.
class RegisterGooglePlay : public engine::Component {
public:
    /// The request runner.
    PHPInterpreter* _php = nullptr;
    /// The notice window with the nickname prompt.
    INotice* _notice = nullptr;
    /// The scene's sign-in (not read).
    LoginGooglePlay* _googlePlay = nullptr;
    /// Shortest and longest nickname (authored).
    CustomInputSettings inputSettings;
    /// The registration form (authored; "userName", "userId", "gameId" set before each post).
    PHPForm form;
    /// The registration address (authored).
    std::string url;
    /// The operation the registration's signature is bound to (authored).
    std::string signOperation = "register";
    /// Runs once the registration succeeded (the login runs again).
    Action onSucess;
    /// Runs when sign-in failed.
    Action onFail;

    /// Stores both callbacks and opens the nickname prompt.
    void Register(Action onFail, Action onSucess);
    /// Posts the registration of `name` (a name outside the limits reopens the prompt instead).
    void TryToRegister(const std::string& name);
    /// Handles the registration reply.
    void OnTryRegister(const std::string& text);

private:
    void OpenPrompt();
};

}  // namespace arena
