#pragma once
// The authored field list a requester posts to the web backend.
#include <string>
#include <string_view>
#include <vector>

#include "platform/http/HttpTypes.hpp"

namespace arena {

/// One form field: its wire name and its value.
struct PHPFormParam {
    /// The field name, as the backend expects it.
    std::string Param;
    /// The value posted.
    std::string Value;

    /// A field without name or value.
    PHPFormParam() = default;
    /// A field `param` holding `value`.
    PHPFormParam(std::string param, std::string value) : Param(std::move(param)), Value(std::move(value)) {}
    /// Replaces the value.
    void OverrideValue(std::string value) { Value = std::move(value); }
};

/// The complete, ordered list of fields a requester posts.
class PHPForm {
public:
    /// A form without fields.
    PHPForm() = default;
    /// A form with these fields, in this order.
    explicit PHPForm(std::vector<PHPFormParam> fields) : data(std::move(fields)) {}

    /// The fields.
    std::vector<PHPFormParam> data;

    /// Read access to the fields.
    const std::vector<PHPFormParam>& Data() const { return data; }
    /// The first field named exactly `param`, or null.
    PHPFormParam* GetData(std::string_view param);
    /// The first field named exactly `param`, or null (read only).
    const PHPFormParam* GetData(std::string_view param) const;
    /// Sets the value of the field named `param`; a missing field logs "param not found" and is
    /// never added.
    void OverrideValue(std::string_view param, std::string value);
    /// The fields as the HTTP client posts them, in list order.
    engine::HttpForm ToHttpForm() const;
};

}  // namespace arena
