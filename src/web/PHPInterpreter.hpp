#pragma once
// The request runner every web requester holds: posts a form and hands the reply text back.
#include <string>
#include <string_view>

#include "platform/core/Component.hpp"
#include "platform/http/HttpTypes.hpp"
#include "web/PHPForm.hpp"
#include "web/WebRequests.hpp"

namespace arena {

/// Posts forms to the web backend. Every request runs as a task of this component: when the
/// component's object goes, its pending callbacks never run.
class PHPInterpreter : public engine::Component {
public:
    using Callback = ReplyCallback;

    /// Starts RequestInfo(url, form, onFinish) as a task of this component; returns at once.
    engine::TaskHandle Execute(const std::string& url, const PHPForm& form, Callback onFinish);
    /// Like Execute, with the form signed by the device key for `operation` (every request that
    /// names a user id).
    engine::TaskHandle ExecuteSigned(const std::string& url, const PHPForm& form, std::string_view operation,
                                     Callback onFinish);
    /// The request task: the form is taken at once, so later changes to it do not affect this
    /// request; `onFinish` (may be empty) gets the reply body, empty when no reply arrived.
    engine::Task RequestInfo(std::string url, PHPForm form, Callback onFinish);
    /// The request task of a signed request.
    engine::Task RequestInfo(std::string url, PHPForm form, std::string operation, Callback onFinish);
    /// The HTTP form of an authored form: one field per entry, in list order.
    static engine::HttpForm GetForm(const PHPForm& data);
    /// Opens an http or https address in the system's browser.
    static bool OpenURL(const std::string& url);

private:
    /// `onFinish`, run only while this component and its object are not on their way out.
    Callback WhileHere(Callback onFinish);
};

}  // namespace arena
