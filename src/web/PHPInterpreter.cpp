#include "web/PHPInterpreter.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/http/OpenUrl.hpp"

namespace arena {

PHPInterpreter::Callback PHPInterpreter::WhileHere(Callback onFinish) {
    if (!onFinish) return onFinish;
    // Its object may be on its way out in the very frame the reply is read (destruction comes at
    // the frame's end): the reply is then dropped, as it is once the object is gone.
    return [self = engine::Handle<PHPInterpreter>(this), onFinish = std::move(onFinish)](const std::string& text) {
        const PHPInterpreter* php = self.get();
        if (!php || php->destroyed() || php->gameObject().destroyed()) return;
        onFinish(text);
    };
}

engine::TaskHandle PHPInterpreter::Execute(const std::string& url, const PHPForm& form, Callback onFinish) {
    return StartTask(RequestInfo(url, form, WhileHere(std::move(onFinish))));
}

engine::TaskHandle PHPInterpreter::ExecuteSigned(const std::string& url, const PHPForm& form,
                                                 std::string_view operation, Callback onFinish) {
    return StartTask(RequestInfo(url, form, std::string(operation), WhileHere(std::move(onFinish))));
}

engine::Task PHPInterpreter::RequestInfo(std::string url, PHPForm form, Callback onFinish) {
    return PostFormTask(std::move(url), GetForm(form), {}, std::move(onFinish));
}

engine::Task PHPInterpreter::RequestInfo(std::string url, PHPForm form, std::string operation, Callback onFinish) {
    return PostFormTask(std::move(url), GetForm(form), std::move(operation), std::move(onFinish));
}

engine::HttpForm PHPInterpreter::GetForm(const PHPForm& data) { return data.ToHttpForm(); }

bool PHPInterpreter::OpenURL(const std::string& url) { return engine::OpenURL(url); }

}  // namespace arena
