/*
 * Carries a nickname change from prompt to outcome through one notice window: the confirmed name
 * is checked for length, may wait behind an interstitial, and is then posted signed. The reply
 * updates the social profile on success and, either way, reopens the window with the result.
 * targetName ties the steps together, being read when the form is filled and again when the reply
 * arrives.
 */
#include "web/NicknameHandler.hpp"

#include "core/StaticComponents.hpp"
#include "platform/core/Log.hpp"
#include "platform/signin/SignInService.hpp"
#include "web/PHPData.hpp"
#include "web/PHPInterpreter.hpp"
#include "web/SocialManager.hpp"
#include "web/WebRequests.hpp"
#include "web/WebText.hpp"

namespace arena {

void NicknameHandler::CloseNotice() {
    if (_noticeWindow) _noticeWindow->Close({});
}

void NicknameHandler::RequestChangeNickname() {
    if (!_noticeWindow) {
        engine::Debug::LogError("NicknameHandler: no notice window");
        return;
    }
    Action close = WhileAlive(this, [](NicknameHandler& self) { self.CloseNotice(); });
    // The request is posted under the signed-in user's id, so without a sign-in the window gets an
    // error text instead of an input.
    if (engine::signin::SignInService::Of(engine()).IsAuthenticated()) {
        _noticeWindow->ConfigureInput("Choose a new nickname", inputSettings, close,
                                      [handle = engine::Handle<NicknameHandler>(this)](const std::string& name) {
                                          if (NicknameHandler* self = handle.get()) self->OnFinishInput(name);
                                      });
        _noticeWindow->ConfigureTittle("nickname");
    } else {
        _noticeWindow->ConfigureTittle("Error");
        _noticeWindow->Configure("Authentication with google play is required", close, {});
    }
    _noticeWindow->Open({});
}

void NicknameHandler::OnFinishInput(const std::string& result) {
    // A name outside the limits reaches neither targetName nor the backend; the prompt opens
    // again.
    if (!LengthWithin(result, inputSettings.minLetters, inputSettings.maxLetters)) {
        engine::Debug::LogWarning("NicknameHandler: nickname length outside the limits");
        RequestChangeNickname();
        return;
    }
    targetName = result;
    // An interstitial may run this much later, so the action is tied to the component's lifetime.
    Action send = WhileAlive(this, [](NicknameHandler& self) { self.SendRequest(); });
    if (interstitial)
        interstitial->ShowInterstitial(std::move(send));
    else
        send();
}

void NicknameHandler::SendRequest() {
    if (!_php) {
        engine::Debug::LogError("NicknameHandler: no request runner");
        return;
    }
    form.OverrideValue("userId", engine::signin::SignInService::Of(engine()).UserId());
    form.OverrideValue("name", targetName);
    ApplyGameId(form);
    _php->ExecuteSigned(url, form, signOperation, ReplyTo(this, &NicknameHandler::OnResult));
}

void NicknameHandler::OnResult(const std::string& text) {
    // An empty or unreadable reply gives type 0 and code 0, which ends in the "try again later"
    // notice below.
    const PHPData data = PHPData::FromJson(text);
    if (data.type == PHPMessageType::Sucess) {
        if (SocialManager* social = StaticComponents::instance ? StaticComponents::instance->socialManager : nullptr) {
            social->OverrideNickname(targetName);
            social->RefreshProfile();  // a fresh session ticket carries the new name to the game server
        } else {
            engine::Debug::LogError("NicknameHandler: no social profile service");
        }
    }
    // Tested after the profile update, so a missing window costs only the notice.
    if (!_noticeWindow) return;
    // The result is set up in the close callback, once the prompt is done with the shared window.
    // The record is captured by value because the local one is gone by then.
    _noticeWindow->Close(WhileAlive(this, [data](NicknameHandler& self) {
        INotice& notice = *self._noticeWindow;
        Action close = WhileAlive(&self, [](NicknameHandler& s) { s.CloseNotice(); });
        if (data.type == PHPMessageType::Sucess) {
            notice.ConfigureTittle("sucess");
            // One press on confirm reconnects; close leaves the reconnection for later.
            Action reconnect;
            if (self.reconnect)
                reconnect = WhileAlive(&self, [](NicknameHandler& s) {
                    // The notice closes first, then the field is tested again, as it may have been
                    // emptied since the notice opened.
                    s.CloseNotice();
                    if (s.reconnect) s.reconnect();
                });
            notice.Configure("Sucess! Reconnect on server to apply changes!", close, reconnect);
        } else {
            notice.ConfigureTittle("error");
            notice.Configure(data.code == 2 ? "Name already registred! Try another one" : "Error, try again later!", close, {});
        }
        notice.Open({});
    }));
}

}  // namespace arena
