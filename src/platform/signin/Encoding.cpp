/*
 * Converts between raw bytes and two kinds of text, hexadecimal and URL-encoded form bodies, and
 * edits the field lists that such bodies turn into. ParseFormBody cuts a body at its separators
 * and passes each name and value through UrlDecode, while EncodeFormBody goes the other way
 * through UrlEncode. The decoders answer bad input with an empty optional and never with a partial
 * result. No state is kept between calls. A form may hold one name several times, so FindField and
 * SetField depend on list order.
 */
#include "platform/signin/Encoding.hpp"

#include <algorithm>

namespace engine::signin {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

// Gives -1 for a character that is no hex digit, so callers must test the sign before they combine
// two digits.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string ToHex(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    // The loop variable is unsigned so that bytes from 0x80 up shift to an index of 8 to 15, where
    // a signed char could give a negative one. Byte 0xAF becomes "af".
    for (unsigned char c : bytes) {
        out.push_back(kHexDigits[c >> 4]);
        out.push_back(kHexDigits[c & 0x0f]);
    }
    return out;
}

std::optional<std::string> FromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = HexValue(hex[i]);
        const int lo = HexValue(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<char>((hi << 4) | lo));
    }
    return out;
}

std::string UrlEncode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (IsUnreserved(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kUpperHexDigits[c >> 4]);
            out.push_back(kUpperHexDigits[c & 0x0f]);
        }
    }
    return out;
}

std::optional<std::string> UrlDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // Both digits must lie inside the text: at i = 0, "%41" passes because 2 < 3, while
            // "%4" is refused because 2 >= 2.
            if (i + 2 >= text.size()) return std::nullopt;
            const int hi = HexValue(text[i + 1]);
            const int lo = HexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out.push_back(static_cast<char>((hi << 4) | lo));
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::optional<Form> ParseFormBody(std::string_view body, std::size_t maxFields) {
    Form form;
    std::size_t start = 0;
    // The bound is inclusive, so an empty body makes one pass with an empty piece and yields an
    // empty form. After the last piece, end + 1 exceeds the size and ends the loop.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        const std::string_view piece = body.substr(start, end - start);
        if (!piece.empty()) {
            if (form.size() >= maxFields) return std::nullopt;
            const std::size_t eq = piece.find('=');
            // Only the first '=' divides a piece: "a=b=c" gives the name "a" and the value "b=c".
            const std::string_view rawName = piece.substr(0, eq);
            const std::string_view rawValue =
                eq == std::string_view::npos ? std::string_view{} : piece.substr(eq + 1);
            // Decoding waits until after the split, so an escaped %26 or %3D stays inside its name
            // or value.
            auto name = UrlDecode(rawName, true);
            auto value = UrlDecode(rawValue, true);
            if (!name || !value || name->empty()) return std::nullopt;
            form.emplace_back(std::move(*name), std::move(*value));
        }
        start = end + 1;
    }
    return form;
}

std::string EncodeFormBody(const Form& form) {
    std::string out;
    for (const auto& [name, value] : form) {
        if (!out.empty()) out.push_back('&');
        out += UrlEncode(name);
        out.push_back('=');
        out += UrlEncode(value);
    }
    return out;
}

const std::string* FindField(const Form& form, std::string_view name) {
    for (const auto& field : form) {
        if (field.first == name) return &field.second;
    }
    return nullptr;
}

void SetField(Form& form, std::string_view name, std::string value) {
    for (auto& field : form) {
        if (field.first == name) {
            field.second = std::move(value);
            return;
        }
    }
    form.emplace_back(std::string(name), std::move(value));
}

void RemoveField(Form& form, std::string_view name) {
    form.erase(
        std::remove_if(form.begin(), form.end(), [&](const FormField& field) { return field.first == name; }),
        form.end());
}

}  // namespace engine::signin
