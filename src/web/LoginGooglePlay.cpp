/*
 * Turns a platform sign-in into a backend login: Init stores the callbacks and authenticates,
 * Login posts the form, and OnRequestResult sorts the reply into registration, failure or a kept
 * profile. The two flags let the player go offline while a request keeps running, its reply then
 * being set aside.
 */
#include "web/LoginGooglePlay.hpp"

#include "core/StaticComponents.hpp"
#include "platform/core/Log.hpp"
#include "platform/signin/SignInService.hpp"
#include "web/PHPInterpreter.hpp"
#include "web/RegisterGooglePlay.hpp"
#include "web/SocialManager.hpp"
#include "web/WebRequests.hpp"

namespace arena {

void LoginGooglePlay::Init(Action fail, std::function<void(const std::string&)> sucess) {
    onFail = std::move(fail);
    onSucess = std::move(sucess);
    auto& signIn = engine::signin::SignInService::Of(engine());
    signIn.SetDebugLog(true);
    signIn.Activate();
    // The answer can arrive after this component is gone, so the lambda holds a handle and tests
    // it.
    signIn.Authenticate([handle = engine::Handle<LoginGooglePlay>(this)](bool ok) {
        LoginGooglePlay* self = handle.get();
        if (!self) return;
        if (ok)
            self->Login();
        else
            self->Fail();
    });
}

void LoginGooglePlay::Fail() {
    if (onFail) onFail();
}

void LoginGooglePlay::Login() {
    auto& signIn = engine::signin::SignInService::Of(engine());
    // Resume and the registration callback also lead here, so the sign-in state is tested again.
    if (!_php || !signIn.IsAuthenticated()) {
        engine::Debug::LogWarning(_php ? "Login: not signed in" : "Login: no request runner");
        Fail();
        return;
    }
    form.OverrideValue("userId", signIn.UserId());
    ApplyGameId(form);
    // Set before the post, so a Resume meanwhile waits for this reply.
    loginPending_ = true;
    _php->ExecuteSigned(url, form, signOperation, ReplyTo(this, &LoginGooglePlay::OnRequestResult));
}

void LoginGooglePlay::StandDown() { standingDown_ = true; }

void LoginGooglePlay::Resume() {
    if (!standingDown_) return;
    standingDown_ = false;
    // A login still on its way is used when it arrives; otherwise the one set aside is asked again.
    if (!loginPending_) Login();
}

void LoginGooglePlay::OnRequestResult(const std::string& text) {
    // Cleared even for a reply set aside, otherwise Resume would wait for one that has already
    // come.
    loginPending_ = false;
    if (standingDown_) {
        engine::Debug::Log("Login: a reply arrived after the player chose to play offline; it is not used");
        return;
    }
    if (text.find("null") != std::string::npos) {
        if (!_register) {
            engine::Debug::LogWarning("Login: no account and no registration screen");
            Fail();
            return;
        }
        // The second callback posts the login again, so the new account's profile arrives through
        // this same method.
        _register->Register(onFail, WhileAlive(this, [](LoginGooglePlay& self) { self.Login(); }));
        return;
    }
    if (text.empty()) {
        Fail();
        return;
    }
    auto info = GlobalUserInfo::FromJson(text);
    if (!info) {
        Fail();
        return;
    }
    userInfo = *info;
    const std::string userId = engine::signin::SignInService::Of(engine()).UserId();
    // Registered before onSucess runs; a missing service is logged and the login still succeeds.
    if (StaticComponents::instance && StaticComponents::instance->socialManager)
        StaticComponents::instance->socialManager->Register(userInfo, userId);
    else
        engine::Debug::LogError("Login: no social profile service to keep the profile");
    if (onSucess) onSucess(userInfo.userName.Get());
}

}  // namespace arena
