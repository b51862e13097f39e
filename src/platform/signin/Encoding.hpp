#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::signin {

/// One field of a URL-encoded form: name and value, both decoded.
using FormField = std::pair<std::string, std::string>;

/// A URL-encoded form as an ordered list of decoded fields.
using Form = std::vector<FormField>;

/// Lower-case hexadecimal text of raw bytes.
std::string ToHex(std::string_view bytes);

/// Raw bytes of a hexadecimal text (either case); none when the text is not exactly hex.
std::optional<std::string> FromHex(std::string_view hex);

/// Percent-encodes everything except the unreserved characters A-Z a-z 0-9 - . _ ~.
std::string UrlEncode(std::string_view text);

/// Decodes %XX escapes (and '+' as a space when asked); none on a broken escape.
std::optional<std::string> UrlDecode(std::string_view text, bool plusIsSpace);

/// Parses an application/x-www-form-urlencoded body; none when it is malformed or has more
/// than maxFields fields. Empty pieces between '&' are skipped; a piece without '=' is a field
/// with an empty value.
std::optional<Form> ParseFormBody(std::string_view body, std::size_t maxFields = 64);

/// Encodes a form as an application/x-www-form-urlencoded body, fields in list order.
std::string EncodeFormBody(const Form& form);

/// The value of the first field with this exact name, or null.
const std::string* FindField(const Form& form, std::string_view name);

/// Sets the first field of that name, or appends it when the form has none.
void SetField(Form& form, std::string_view name, std::string value);

/// Removes every field of that name.
void RemoveField(Form& form, std::string_view name);

}  // namespace engine::signin
