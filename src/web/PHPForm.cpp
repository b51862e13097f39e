/*
 * Finds and replaces fields of an authored form by exact name, and copies them out as an HTTP form
 * for posting.
 */
#include "web/PHPForm.hpp"

#include "platform/core/Log.hpp"

namespace arena {

PHPFormParam* PHPForm::GetData(std::string_view param) {
    for (PHPFormParam& p : data)
        if (p.Param == param) return &p;
    return nullptr;
}

const PHPFormParam* PHPForm::GetData(std::string_view param) const {
    for (const PHPFormParam& p : data)
        if (p.Param == param) return &p;
    return nullptr;
}

void PHPForm::OverrideValue(std::string_view param, std::string value) {
    // With a repeated name only the first field changes; ToHttpForm still posts the later ones
    // with their old values.
    if (PHPFormParam* p = GetData(param)) {
        p->OverrideValue(std::move(value));
        return;
    }
    engine::Debug::Log("param not found");
}

engine::HttpForm PHPForm::ToHttpForm() const {
    engine::HttpForm form;
    form.reserve(data.size());
    for (const PHPFormParam& p : data) form.emplace_back(p.Param, p.Value);
    return form;
}

}  // namespace arena
