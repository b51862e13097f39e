#pragma once
// Changing the nickname stored on the web backend, from the character options menu.
#include <string>

#include "platform/core/Component.hpp"
#include "web/PHPForm.hpp"
#include "ui/UiSeams.hpp"

namespace arena {

class PHPInterpreter;

/// The nickname prompt, the change request and its outcome notices.
class NicknameHandler : public engine::Component {
public:
    /// The notice window.
    INotice* _noticeWindow = nullptr;
    /// The request runner.
    PHPInterpreter* _php = nullptr;
    /// The change form (authored; "userId", "name", "gameId" set before each post).
    PHPForm form;
    /// The change address (authored).
    std::string url;
    /// Shortest and longest nickname (authored).
    CustomInputSettings inputSettings;
    /// The name being requested.
    std::string targetName;
    /// The operation the request's signature is bound to (authored).
    std::string signOperation = "nickname";
    /// The interstitial shown before the request; none runs the request at once.
    IInterstitial* interstitial = nullptr;
    /// Reconnects to the game server so the room learns the new name (set by the scene; the
    /// success notice's confirm button runs it). Empty: the notice only closes.
    std::function<void()> reconnect;

    /// Opens the prompt, or the sign-in error when the player is not signed in.
    void RequestChangeNickname();
    /// The player confirmed `result`: an interstitial, then the request.
    void OnFinishInput(const std::string& result);
    /// Handles the backend's answer.
    void OnResult(const std::string& text);

private:
    void SendRequest();
    void CloseNotice();
};

}  // namespace arena
