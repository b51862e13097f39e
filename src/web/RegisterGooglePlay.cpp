/*
 * Prompts for a nickname in the notice window and registers it with the backend through a signed
 * post. A name outside the length limits, or a reply other than success, leads back to the prompt,
 * so the player can try again. The callbacks given to the window and to the request hold a handle
 * instead of the object, so they do nothing once the component is gone.
 */
#include "web/RegisterGooglePlay.hpp"

#include "platform/core/Log.hpp"
#include "platform/signin/SignInService.hpp"
#include "web/PHPData.hpp"
#include "web/PHPInterpreter.hpp"
#include "web/WebRequests.hpp"
#include "web/WebText.hpp"

namespace arena {

void RegisterGooglePlay::Register(Action fail, Action sucess) {
    onFail = std::move(fail);
    onSucess = std::move(sucess);
    OpenPrompt();
}

void RegisterGooglePlay::OpenPrompt() {
    if (!_notice) {
        engine::Debug::LogError("Register: no notice window");
        return;
    }
    _notice->ConfigureTittle("Register");
    _notice->ConfigureInput("Choose Google Play nickname", inputSettings, {}, [handle = engine::Handle<RegisterGooglePlay>(this)](const std::string& name) {
        if (RegisterGooglePlay* self = handle.get()) self->TryToRegister(name);
    });
    _notice->Open({});
}

void RegisterGooglePlay::TryToRegister(const std::string& name) {
    if (!LengthWithin(name, inputSettings.minLetters, inputSettings.maxLetters)) {
        engine::Debug::LogWarning("Register: nickname length outside the limits");
        // Reopening is the retry: the next name goes through the same length check before anything
        // is posted.
        OpenPrompt();
        return;
    }
    if (!_php) {
        engine::Debug::LogError("Register: no request runner");
        return;
    }
    // The form is a member reused by each attempt, so the name of the last try has to be replaced
    // before signing.
    form.OverrideValue("userName", name);
    form.OverrideValue("userId", engine::signin::SignInService::Of(engine()).UserId());
    ApplyGameId(form);
    _php->ExecuteSigned(url, form, signOperation, ReplyTo(this, &RegisterGooglePlay::OnTryRegister));
}

void RegisterGooglePlay::OnTryRegister(const std::string& text) {
    engine::Debug::Log(ForLog(text));
    const PHPData data = PHPData::FromJson(text);
    if (!_notice) return;
    // The result is shown from the close callback, after the prompt has gone. The parsed reply is
    // captured by value because the local ends with this method.
    _notice->Close(WhileAlive(this, [data](RegisterGooglePlay& self) {
        INotice& notice = *self._notice;
        if (data.type == PHPMessageType::Sucess) {
            notice.ConfigureTittle("Sucess");
            notice.Configure("Sucess, start loggin, please wait..", {}, {});
            notice.Open(WhileAlive(&self, [](RegisterGooglePlay& s) {
                if (s.onSucess) s.onSucess();
            }));
            return;
        }
        notice.ConfigureTittle("Error");
        notice.Configure("Name in use, try another", {}, WhileAlive(&self, [](RegisterGooglePlay& s) {
                             s._notice->Close(WhileAlive(&s, [](RegisterGooglePlay& again) { again.OpenPrompt(); }));
                         }));
        notice.Open({});
    }));
}

}  // namespace arena
