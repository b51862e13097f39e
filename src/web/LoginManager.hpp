#pragma once
// The registration scene ("Cadastro"): second version check, sign-in and login, then the menus.
#include <functional>
#include <string>

#include "platform/core/Component.hpp"
#include "platform/prefs/Guarded.hpp"
#include "ui/UiSeams.hpp"

namespace arena {

class LoginGooglePlay;

/// Waits for both a matching version and the player's data, then loads the menu scene.
class LoginManager : public engine::Component {
public:
    /// Name of the scene loaded once both have arrived.
    static constexpr const char* kMenuScene = "Game";
    /// Plain preference key of the offline profile's name.
    static constexpr const char* kUserNameKey = "userName";

    /// Address of the version number (authored).
    engine::GuardedString gameURL;
    /// The status label.
    TextBinding feedback_text;
    /// The notice window.
    INotice* _notice = nullptr;
    /// Sign-in and login.
    LoginGooglePlay* _googlePlay = nullptr;
    /// Input limits (not read here).
    CustomInputSettings inputSettings;
    /// The version matched and the screen waits for the player's data.
    engine::GuardedBool isWaitingForGooglePlay;
    /// The player's data arrived.
    engine::GuardedBool isUserDataFetched;

    void Start() override;

    /// GETs the version number at `url`; a reply that is a decimal number is passed on, anything
    /// else passes nothing on.
    void DownloadVersion(const std::string& url, std::function<void(int)> onResultSucess);
    /// Acts on the backend's version number.
    void OnVersionResult(int version);
    /// The player's data arrived.
    void OnLoginSucess(const std::string& userName);
    /// Sign-in or login failed.
    void OnGooglePlayFail();
    /// Starts with an offline profile of this name (for the screen's controls).
    void RegisterOfflineUser(const std::string& name);
    /// Greets the player; confirming opens the menus (for the screen's controls).
    void ConfigureLoginScreen(const std::string& userName);

    /// True once the backend's version differed from this build's: the flow has stopped.
    bool IsOutdated() const { return outdated_; }

private:
    bool outdated_ = false;
};

}  // namespace arena
