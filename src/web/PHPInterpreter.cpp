/*
 * Runs form posts as tasks of this component. Execute and ExecuteSigned each start a RequestInfo
 * overload, which turns the form into HTTP fields for PostFormTask; the two paths differ only in
 * the operation name passed along.
 */
#include "web/PHPInterpreter.hpp"

#include "platform/http/OpenUrl.hpp"

namespace arena {

engine::TaskHandle PHPInterpreter::Execute(const std::string& url, const PHPForm& form, Callback onFinish) {
    return StartTask(RequestInfo(url, form, std::move(onFinish)));
}

engine::TaskHandle PHPInterpreter::ExecuteSigned(const std::string& url, const PHPForm& form,
                                                 std::string_view operation, Callback onFinish) {
    // The view is copied into a string because the task can outlive this call, and the caller's
    // text might not.
    return StartTask(RequestInfo(url, form, std::string(operation), std::move(onFinish)));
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
