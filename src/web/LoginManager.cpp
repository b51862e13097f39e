/*
 * Holds the registration screen until two independent answers are in: the backend's version number
 * and the player's profile. Start launches both requests, and they may finish in either order.
 * Each handler records its own arrival in a flag and checks the other's, so whichever comes second
 * loads the menu scene. A version mismatch leaves isWaitingForGooglePlay false, so a profile that
 * arrives later does not load it.
 */
#include "web/LoginManager.hpp"

#include "core/StaticComponents.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/RichText.hpp"
#include "platform/prefs/Prefs.hpp"
#include "web/LoginGooglePlay.hpp"
#include "web/SocialManager.hpp"
#include "web/WebRequests.hpp"
#include "web/WebText.hpp"

namespace arena {

void LoginManager::Start() {
    feedback_text.Set("Downloading game data, please wait..");
    DownloadVersion(gameURL.Get(), [this](int version) { OnVersionResult(version); });
    // The version check is already under way here, so an outdated build gets its notice even
    // without a sign-in component.
    if (!_googlePlay) {
        engine::Debug::LogError("LoginManager: no sign-in component");
        return;
    }
    _googlePlay->Init(WhileAlive(this, [](LoginManager& self) { self.OnGooglePlayFail(); }),
                      [handle = engine::Handle<LoginManager>(this)](const std::string& name) {
                          if (LoginManager* self = handle.get()) self->OnLoginSucess(name);
                      });
}

void LoginManager::DownloadVersion(const std::string& url, std::function<void(int)> onResultSucess) {
    // The task belongs to this component, so the callback never outlives it.
    StartTask(GetTask(url, [done = std::move(onResultSucess)](const engine::HttpReply& reply) {
        // The callback runs only for a parsed number, so OnVersionResult never has to tell a
        // failed download from a real version.
        if (!reply.Succeeded() || reply.body.empty()) return;
        const auto version = ParseVersionNumber(reply.body);
        if (!version) {
            engine::Debug::LogWarning("version reply is not a number: " + ForLog(reply.body, 80));
            return;
        }
        if (done) done(*version);
    }));
}

void LoginManager::OnVersionResult(int version) {
    if (!StaticComponents::instance) {
        engine::Debug::LogError("LoginManager: no registry to compare the version with");
        return;
    }
    // A difference in either direction counts: for build 12, replies 11 and 13 both stop the flow.
    if (version != StaticComponents::instance->version.Get()) {
        engine::Debug::Log(std::to_string(version));
        outdated_ = true;
        isWaitingForGooglePlay = false;
        if (_notice) {
            _notice->ConfigureTittle("Attention");
            _notice->Configure("A new version of the game is available on the play store, update to continue...", {}, {});
            _notice->Open({});
        }
        return;
    }
    // The profile came first: OnLoginSucess found isWaitingForGooglePlay unset and left the
    // loading to this call.
    if (isUserDataFetched) {
        engine().LoadScene(kMenuScene);
        return;
    }
    isWaitingForGooglePlay = true;
    feedback_text.Set("Initializing Google Play, Please wait..");
}

void LoginManager::OnLoginSucess(const std::string&) {
    isUserDataFetched = true;
    if (isWaitingForGooglePlay) engine().LoadScene(kMenuScene);
}

void LoginManager::OnGooglePlayFail() { engine::Debug::Log("OnGooglePlayFail"); }

void LoginManager::RegisterOfflineUser(const std::string& name) {
    engine::Prefs::SetString(kUserNameKey, name);
    if (StaticComponents::instance && StaticComponents::instance->socialManager)
        StaticComponents::instance->socialManager->RegisterWithoutLogin(name);
    else
        engine::Debug::LogError("LoginManager: no social profile service for the offline profile");
    // An offline profile counts as the player's data, so it passes the same gate and still waits
    // for a matching version.
    OnLoginSucess(name);
}

void LoginManager::ConfigureLoginScreen(const std::string& userName) {
    if (!_notice) return;
    _notice->ConfigureTittle("Sucess");
    // The name is free text, so it is escaped to keep markup in it from formatting the notice.
    _notice->Configure("Lets play " + engine::EscapeRichText(userName) + "!", {},
                       WhileAlive(this, [](LoginManager& self) { self.engine().LoadScene(kMenuScene); }));
    _notice->Open({});
}

}  // namespace arena
